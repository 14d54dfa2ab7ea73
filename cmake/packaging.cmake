# Installation: the program, its manual page (compressed, as Debian keeps
# them), the licence, the README and the Debian changelog; on Windows the
# program, the README and the licence, side by side.
#
# Packages, built by `cpack` in a build folder (packaging/make_downloads.sh
# makes all of them, and the macOS program for both processors, from the
# presets' builds):
# - Linux: ad-inverse-<version>-linux-<processor>.tar.gz, and a .deb on
#   x86-64, ARM64 and 32-bit ARM;
# - FreeBSD: ad-inverse-<version>-freebsd-<processor>.tar.gz;
# - Windows: ad-inverse-<version>-windows-<processor>.zip.
# An archive holds one folder named after it, with bin/ad-inverse and
# share/man/man1/ad-inverse.1.gz, README.md and LICENSE beside them (a zip:
# ad-inverse.exe, README.md and LICENSE), so that the program runs from
# where it was unpacked.
include(GNUInstallDirs)

# The name of the target in the packages' names: linux-x86_64, windows-aarch64, ...
string(TOLOWER "${CMAKE_SYSTEM_NAME}" ad_package_system)
if(ad_package_system STREQUAL "darwin")
  set(ad_package_system macos)
endif()
string(TOLOWER "${CMAKE_SYSTEM_PROCESSOR}" ad_package_processor)
if(ad_package_processor MATCHES "^(amd64|x64)$")
  set(ad_package_processor x86_64)
elseif(ad_package_processor MATCHES "^(arm64)$")
  set(ad_package_processor aarch64)
elseif(ad_package_processor MATCHES "^arm")
  set(ad_package_processor armhf)  # the one 32-bit ARM built here: hard float
endif()

if(WIN32)
  install(TARGETS ad-inverse RUNTIME DESTINATION .)
  install(FILES README.md LICENSE DESTINATION .)
else()
  find_program(AD_GZIP gzip REQUIRED)
  # gzip -n: no name or time stamp, so the same sources give the same package.
  foreach(compressed ad-inverse.1 changelog)
    if(compressed STREQUAL "changelog")
      set(source ${PROJECT_SOURCE_DIR}/packaging/debian/changelog)
    else()
      set(source ${PROJECT_SOURCE_DIR}/man/ad-inverse.1)
    endif()
    add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/${compressed}.gz
                       COMMAND ${AD_GZIP} -9nc ${source} > ${PROJECT_BINARY_DIR}/${compressed}.gz
                       DEPENDS ${source} VERBATIM)
  endforeach()
  add_custom_target(ad-compressed-docs ALL DEPENDS ${PROJECT_BINARY_DIR}/ad-inverse.1.gz ${PROJECT_BINARY_DIR}/changelog.gz)
  # The program and its manual page: every package's.
  install(TARGETS ad-inverse RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  if(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND CMAKE_OBJCOPY)
    # The compilers' and the C library's version strings (.comment), of no
    # use to the installed program: Debian's packages leave them out.
    install(CODE "execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
      \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/ad-inverse\" COMMAND_ERROR_IS_FATAL ANY)")
  endif()
  install(FILES ${PROJECT_BINARY_DIR}/ad-inverse.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  # The licence as Debian's copyright file, and the changelog: a plain
  # install's and the .deb's.
  install(FILES packaging/debian/copyright ${PROJECT_BINARY_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR}
          COMPONENT doc)
  # The README, where the manual page sends its reader.
  install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT doc)
  # The lintian override belongs in the .deb only: a plain install leaves it
  # out, and the package installs it as its own component (below). It names
  # what lintian says of this build's program: a static PIE or a plain
  # static program.
  if(AD_STATIC_LINK STREQUAL "-static-pie")
    set(AD_LINTIAN_STATIC_TAG shared-library-lacks-prerequisites)
  else()
    set(AD_LINTIAN_STATIC_TAG statically-linked-binary)
  endif()
  configure_file(packaging/debian/ad-inverse.lintian-overrides.in ${PROJECT_BINARY_DIR}/ad-inverse.lintian-overrides
                 @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/ad-inverse.lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
          RENAME ad-inverse COMPONENT debian EXCLUDE_FROM_ALL)
  # The archives' README and licence, at the top of the archive's folder.
  install(FILES README.md LICENSE DESTINATION . COMPONENT archive EXCLUDE_FROM_ALL)
endif()

set(CPACK_PACKAGE_NAME ad-inverse)
set(CPACK_PACKAGE_VENDOR "ad-inverse developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Interactive calculator that inverts the two-piece AD curve")
set(CPACK_PACKAGE_DESCRIPTION "ad-inverse answers an AD value typed at its prompt with an x that
produces it on a fixed two-piece empirical curve (a cubic up to x = 6.57, a
quadratic above it). Its texts are Chinese; its output is UTF-8.")
set(CPACK_PACKAGE_CONTACT "ad-inverse developers <ad-inverse@users.noreply.github.com>")
set(CPACK_RESOURCE_FILE_README ${CMAKE_SOURCE_DIR}/README.md)
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_SYSTEM_NAME ${ad_package_system}-${ad_package_processor})
if(WIN32)
  # The zip holds one folder named after it, with the program, the README
  # and the licence.
  set(CPACK_GENERATOR ZIP)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
else()
  set(CPACK_GENERATOR TGZ)
  # The archive: the program, its manual page, the README and the licence.
  set(CPACK_AD_ARCHIVE_PROJECTS "${PROJECT_BINARY_DIR};${PROJECT_NAME};Unspecified;/"
                                "${PROJECT_BINARY_DIR};${PROJECT_NAME};archive;/")
  # The .deb: everything a plain install installs, and the .deb's own files.
  set(CPACK_AD_DEBIAN_PROJECTS "${PROJECT_BINARY_DIR};${PROJECT_NAME};ALL;/"
                               "${PROJECT_BINARY_DIR};${PROJECT_NAME};debian;/")
  # What each generator packs (packaging/cpack_projects.cmake).
  set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/packaging/cpack_projects.cmake)
  set(ad_debian_architectures x86_64=amd64 aarch64=arm64 armhf=armhf)
  list(FILTER ad_debian_architectures INCLUDE REGEX "^${ad_package_processor}=")
  if(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND ad_debian_architectures)
    list(APPEND CPACK_GENERATOR DEB)
    string(REGEX REPLACE "^.*=" "" CPACK_DEBIAN_PACKAGE_ARCHITECTURE "${ad_debian_architectures}")
    set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
    set(CPACK_DEBIAN_PACKAGE_SECTION math)
    # Line editing and history at a terminal, which the program has none of.
    set(CPACK_DEBIAN_PACKAGE_SUGGESTS rlwrap)
    # Depends computed from the binary (a static program: nothing), where
    # dpkg-shlibdeps can read it: on this machine's own architecture.
    if(NOT CMAKE_CROSSCOMPILING)
      set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
    endif()
  endif()
endif()
include(CPack)
