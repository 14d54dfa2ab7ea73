# Read by cpack for each generator (CPACK_PROJECT_CONFIG_FILE in
# cmake/packaging.cmake): which install components each package holds.
if(CPACK_GENERATOR STREQUAL "TGZ")
  set(CPACK_INSTALL_CMAKE_PROJECTS ${CPACK_AD_ARCHIVE_PROJECTS})
elseif(CPACK_GENERATOR STREQUAL "DEB")
  set(CPACK_INSTALL_CMAKE_PROJECTS ${CPACK_AD_DEBIAN_PROJECTS})
endif()
