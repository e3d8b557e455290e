# Which library each file of a mixed folder belongs to. Sources and their
# tests are parted by the same lists, so they are set here, where both src/
# and tests/ see them.
# The document folder holds model values, drawing texts, title blocks and PDF
# layout; the materials folder holds model values and the requirement
# generators.
set(VELTRION_MODEL_DOCUMENT_PATTERNS
    company_identity drawing_presentation_settings document_metadata
    professional_sheet_format title_block_size drawing_text_catalog)
set(VELTRION_DRAWING_DOCUMENT_PATTERNS title_block professional_pdf_design)
set(VELTRION_MODEL_MATERIALS_PATTERNS
    material_fingerprint material_requirement_source
    purchased_part_assignment purchased_part_association)

# veltrion_split_folder(<base> <folder> <patterns> <matching_out> <rest_out>) parts
# the files of <base>/<folder> into those whose names start with one of <patterns>
# and the rest.
function(veltrion_split_folder base folder patterns matching_out rest_out)
  file(GLOB all CONFIGURE_DEPENDS ${base}/${folder}/*.cpp ${base}/${folder}/*.h)
  set(matching)
  set(rest)
  foreach(file IN LISTS all)
    get_filename_component(name ${file} NAME)
    set(found FALSE)
    foreach(pattern IN LISTS patterns)
      string(FIND "${name}" "${pattern}" at)
      if(at EQUAL 0)
        set(found TRUE)
      endif()
    endforeach()
    if(found)
      list(APPEND matching ${file})
    else()
      list(APPEND rest ${file})
    endif()
  endforeach()
  set(${matching_out} ${matching} PARENT_SCOPE)
  set(${rest_out} ${rest} PARENT_SCOPE)
endfunction()

# The display choices are model values; the preference stores belong to the
# application shell.
set(VELTRION_MODEL_PREFERENCES_PATTERNS
    language_preferences length_display_preferences wire_gauge_display_preferences)
