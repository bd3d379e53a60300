# Fills TARGET with links to the language files in SOURCE (run at build time, so language
# packs installed later are picked up by the next build).
file(MAKE_DIRECTORY ${TARGET})
file(GLOB _files ${SOURCE}/*.traineddata)
if(NOT _files)
  message(WARNING "No Tesseract language files in ${SOURCE}; install the tesseract-ocr-* packs")
endif()
foreach(_file ${_files})
  get_filename_component(_name ${_file} NAME)
  if(NOT EXISTS ${TARGET}/${_name})
    file(CREATE_LINK ${_file} ${TARGET}/${_name} SYMBOLIC)
  endif()
endforeach()
