# The installed copy: the program folder, laid out as the build's own, under the prefix's
# library folder; the commands on PATH point into it. Nothing is written outside the prefix.
include(GNUInstallDirs)

# A private program folder, not a library search path: lib/tessel on every architecture.
set(TESSEL_INSTALL_PROGRAM_DIR lib/tessel)
set(_program ${TESSEL_INSTALL_PROGRAM_DIR})
set(_links ${CMAKE_BINARY_DIR}/install-links)
file(MAKE_DIRECTORY ${_links})

# Tessel finds the engine library beside itself; the engine finds its worker the same way.
set_target_properties(Tessel tessel-batch PROPERTIES INSTALL_RPATH "$ORIGIN")
install(TARGETS Tessel tessel-batch glyphrec-worker RUNTIME DESTINATION ${_program})
install(TARGETS glyphrec LIBRARY DESTINATION ${_program} NAMELINK_SKIP)
# camctl links nothing of Tessel and reads nothing of the program folder.
install(TARGETS camctl RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

install(FILES ${CMAKE_BINARY_DIR}/resources/config/config.cfg DESTINATION ${_program}/config)
install(DIRECTORY ${TESSEL_PROGRAM_DIR}/resDll/ DESTINATION ${_program}/resDll
  FILES_MATCHING PATTERN "*.rcc")
install(DIRECTORY ${TESSEL_PROGRAM_DIR}/skin/ DESTINATION ${_program}/skin
  FILES_MATCHING PATTERN "*.bmp")
if(IS_DIRECTORY ${TESSEL_PROGRAM_DIR}/help)
  install(DIRECTORY ${TESSEL_PROGRAM_DIR}/help/ DESTINATION ${_program}/help)
endif()
# Switching a device off writes to sysfs: only root may run the device tool. For anyone else
# it fails to start, and Tessel then leaves the devices on, as with any failing tool.
install(PROGRAMS ${TESSEL_PROGRAM_DIR}/bin/usb-device-switch.sh DESTINATION ${_program}/bin
  PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ WORLD_READ)
foreach(_code en ch cht po jp fre ger ko sp bas cata poli)
  install(PROGRAMS ${TESSEL_PROGRAM_DIR}/bin/${_code}Filmet DESTINATION ${_program}/bin)
endforeach()
install(FILES ${TESSEL_PROGRAM_DIR}/ocr/Tracer_pc.cfg DESTINATION ${_program}/ocr)

# The engine's data folder is the system's tessdata itself, so language packs installed later
# are found without reinstalling Tessel. The command runs the program through a relative link,
# which the program resolves to its real folder.
file(CREATE_LINK ${GLYPHREC_TESSDATA_DIR} ${_links}/tessdata SYMBOLIC)
file(CREATE_LINK ../lib/tessel/Tessel ${_links}/tessel SYMBOLIC)
file(CREATE_LINK ../lib/tessel/tessel-batch ${_links}/tessel-batch SYMBOLIC)
install(FILES ${_links}/tessdata DESTINATION ${_program}/ocr)
install(FILES ${_links}/tessel ${_links}/tessel-batch DESTINATION ${CMAKE_INSTALL_BINDIR})
