# The Debian package, built from the same install rules: `cpack -G DEB` in a Release build.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tessel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Tessel")
set(CPACK_PACKAGE_CONTACT "Tessel developers <developers@tessel.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "photograph and recognise documents with a USB document camera")
set(CPACK_PACKAGE_DESCRIPTION
  "Tessel shows the live picture of a USB document camera, takes photographs of\n\
the page under it, straightens and trims them to the paper, recognises their\n\
text with Tesseract and exports pictures and text as PDF or text files.\n\
camctl, the control panel of the camera's head, drives light, focus and zoom\n\
over its serial line.")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The engine library lies in the private program folder, not on the library path.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/program)

# The language files of every language the engine configuration names, as Debian packs them
# (chi_sim is tesseract-ocr-chi-sim).
file(STRINGS ${PROJECT_SOURCE_DIR}/src/glyphrec/Tracer_pc.cfg _engine_languages
  REGEX "^languages\\.[a-z]+ *=")
set(_tessdata_packages)
foreach(_line ${_engine_languages})
  string(REGEX REPLACE "^[^=]*= *" "" _list "${_line}")
  string(REPLACE "+" ";" _list "${_list}")
  foreach(_language ${_list})
    string(REPLACE "_" "-" _language "${_language}")
    list(APPEND _tessdata_packages tesseract-ocr-${_language})
  endforeach()
endforeach()
list(REMOVE_DUPLICATES _tessdata_packages)
list(SORT _tessdata_packages)
# What the binaries load at run time rather than link: the GStreamer elements of the capture
# pipeline (v4l2src and jpegdec in -good; decodebin, videoconvert and appsink in -base) and
# Qt's display plugins, which the toolkit only recommends.
set(_runtime_packages gstreamer1.0-plugins-base gstreamer1.0-plugins-good qt6-qpa-plugins)
list(JOIN _tessdata_packages ", " _tessdata_depends)
list(JOIN _runtime_packages ", " _runtime_depends)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${_runtime_depends}, ${_tessdata_depends}")

include(CPack)
