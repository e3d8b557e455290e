# Test files compiled on their own rather than together with their
# neighbours (see veltrion_add_tests): each defines a file-scope name that a
# neighbour defines too. A new test file whose helpers clash with another's
# shows up as a redefinition error; rename the helper or list the file here.
# A helper of the same name with other parameters compiles but silently
# becomes an overload of its neighbour's, so such files are listed too.
set(VELTRION_STANDALONE_TEST_FILES
  painters/cable_body_painter_test.cpp
  painters/cable_body_scene_test.cpp
  painters/cable_cross_section_painter_test.cpp
  painters/cable_drawing_text_overlaps_test.cpp
  painters/cable_heat_shrinks_test.cpp
  painters/dimension_placement_test.cpp
  painters/individual_wire_shield_test.cpp
  painters/jacket_markings_test.cpp
  painters/outer_jacket_test.cpp
  painters/prepared_cable_body_test.cpp
  painters/prepared_conductor_preparation_test.cpp
  painters/prepared_connector_assembly_test.cpp
  painters/prepared_connector_test.cpp
  painters/prepared_electrical_splice_routes_test.cpp
  painters/prepared_electrical_splice_test.cpp
  painters/prepared_harness_covering_test.cpp
  painters/prepared_shield_termination_test.cpp
  painters/prepared_single_wire_test.cpp
  painters/prepared_splice_reference_label_test.cpp
  painters/prepared_wire_group_envelope_test.cpp
  painters/project_drawing_painter_test.cpp
  painters/shield_contact_geometry_test.cpp
  painters/splice_and_shield_scene_test.cpp
  painters/twisted_group_geometry_test.cpp
  painters/wire_end_dimensions_test.cpp
  painters/wire_group_scene_test.cpp
  painters/wire_group_shields_test.cpp
  painters/wire_group_visual_layout_test.cpp
  painters/wire_heat_shrinks_test.cpp
  painters/wire_painter_test.cpp
  painters/wire_termination_geometry_test.cpp
  rendering/drawing_rect_test.cpp
  rendering/path_metrics_test.cpp
)
