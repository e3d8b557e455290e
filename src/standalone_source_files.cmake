# Sources compiled on their own rather than together with their neighbours
# (see veltrion_add_library): each defines a file-scope name that another
# file of its library defines too, or uses one that another defines. A new
# source whose helpers clash with a neighbour's shows up as a redefinition
# error; give the helper a distinct name or list the file here.
# A helper of the same name with other parameters compiles but silently
# becomes an overload of its neighbour's, so such files are listed too.
set(VELTRION_STANDALONE_SOURCE_FILES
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
