# Sources compiled on their own rather than together with their neighbours
# (see veltrion_add_library): each defines a file-scope name that another
# file of its library defines too, or uses one that another defines. A new
# source whose helpers clash with a neighbour's shows up as a redefinition
# error; give the helper a distinct name or list the file here.
# A helper of the same name with other parameters compiles but silently
# becomes an overload of its neighbour's, so such files are listed too.
set(VELTRION_STANDALONE_SOURCE_FILES
  l10n/app_localizations_de.cpp
  l10n/app_localizations_en.cpp
  models/cable_project.cpp
  models/cable_project_connectors.cpp
  models/connector.cpp
  project_io/v1/document_settings_v1.cpp
  project_io/v1/legacy_field_bundle.cpp
  project_io/v1/project_file_v1.cpp
  project_io/v3/material_sources_v3.cpp
  project_io/v3/project_file_migration_v3.cpp
  project_io/v5/layered_project_json_v5.cpp
  project_io/v5/project_extensions_v5.cpp
  project_io/v6/project_extensions_v6.cpp
  project_io/v6/project_file_v6.cpp
  project_io/v7/project_extensions_v7.cpp
  project_io/v7/project_file_v7.cpp
  painters/cable_end_markers.cpp
  painters/drawing_note_painter.cpp
  painters/cable_painter.cpp
  painters/editor_title_block_painter.cpp
  painters/group_heat_shrinks.cpp
  painters/heat_shrink_label.cpp
  painters/individual_wire_shield.cpp
  painters/jacket_markings.cpp
  painters/linear_dimension.cpp
  painters/prepared_connector.cpp
  painters/prepared_connector_assembly.cpp
  painters/prepared_harness_covering.cpp
  painters/prepared_shield_termination.cpp
  painters/prepared_wire_group_envelope.cpp
  painters/shield_contact_geometry.cpp
  painters/single_wire_painter.cpp
  painters/wire_group_labels.cpp
  painters/wire_group_shields.cpp
  painters/wire_group_visual_layout.cpp
  painters/wire_heat_shrinks.cpp
  painters/wire_painter.cpp
  painters/wire_termination_geometry.cpp
  drc/design_rule_checker.cpp
  manufacturing/manufacturing_instruction_generator.cpp
  wiring_table/wiring_table_generator.cpp
  document/professional_table_document.cpp
  document/professional_table_paginator.cpp
  export/engineering_xlsx_workbook_mapper.cpp
  export/excel_export_settings_dialog.cpp
  export/export_text_catalog.cpp
  export/pdf_export_settings_dialog.cpp
  export/png_export_settings_dialog.cpp
  pages/single_wires_settings_callbacks.cpp
  preferences/native_preference_files_posix.cpp
  preferences/win32/native_preference_files_win32.cpp
  widgets/editor_text.cpp
  widgets/individual_shield_editor.cpp
  widgets/layout/app_header.cpp
  widgets/layout/app_sidebar.cpp
  widgets/panels/cable_end_sections.cpp
  widgets/panels/cable_end_wire_list.cpp
  widgets/panels/card_list.cpp
  widgets/panels/heat_shrink_settings_panel.cpp
  widgets/panels/marking_settings_panel.cpp
  widgets/panels/panel_parts.cpp
  widgets/panels/single_wires_settings_panel.cpp
  widgets/panels/wire_settings_panel.cpp
  widgets/wrapping_check_box.cpp
)
