# What `cmake --install` puts where. The folder share/parafold beside the bin folder is what
# tells the program it runs as an installed copy (it then writes into the user's data folder),
# so it is installed even when empty.
include(GNUInstallDirs)

set(PARAFOLD_APP_ID "org.parafold.Parafold")
# The project's own addresses: its web site and whom the package names as its maintainer (also
# the signature of the package's changelog).
set(PARAFOLD_HOMEPAGE "https://parafold.org/")
set(PARAFOLD_MAINTAINER "The Parafold developers <developers@parafold.org>")
# The package's revision: its version is PROJECT_VERSION-PARAFOLD_PACKAGE_RELEASE.
set(PARAFOLD_PACKAGE_RELEASE 1)
set(MetainfoScreenshotURL "" CACHE STRING
    "Web address of a screenshot for the AppStream metadata; empty: the metadata names none")
set(PublisherFolder "" CACHE PATH
    "Folder of publisher files installed into share/parafold (dbsettings.dat, banner<n>.dat, mainskin.dat, main.ico, synonyms.syn, ignorekwds.dat); empty: none")

if(NOT MetainfoScreenshotURL STREQUAL "" AND NOT MetainfoScreenshotURL MATCHES "^https?://[^ \t<>\"']+$")
    message(FATAL_ERROR "MetainfoScreenshotURL must be an http(s) address without blanks or quotes, or empty")
endif()
if(NOT PublisherFolder STREQUAL "" AND NOT IS_DIRECTORY "${PublisherFolder}")
    message(FATAL_ERROR "PublisherFolder \"${PublisherFolder}\" is not a folder")
endif()

set(parafold_data_dir "${PROJECT_SOURCE_DIR}/data")

install(TARGETS parafold-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(PARAFOLD_BUILD_GUI)
    install(TARGETS parafold RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

install(DIRECTORY DESTINATION ${CMAKE_INSTALL_DATADIR}/parafold)
if(NOT PublisherFolder STREQUAL "")
    install(DIRECTORY "${PublisherFolder}/" DESTINATION ${CMAKE_INSTALL_DATADIR}/parafold)
endif()

# Desktop integration: menu entry, AppStream metadata, icons.
install(FILES "${parafold_data_dir}/${PARAFOLD_APP_ID}.desktop"
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

set(PARAFOLD_METAINFO_SCREENSHOTS "")
if(NOT MetainfoScreenshotURL STREQUAL "")
    string(REPLACE "&" "&amp;" screenshot_url "${MetainfoScreenshotURL}")
    string(CONCAT PARAFOLD_METAINFO_SCREENSHOTS
        "  <screenshots>\n"
        "    <screenshot type=\"default\">\n"
        "      <caption>The main page with the wizard</caption>\n"
        "      <image>${screenshot_url}</image>\n"
        "    </screenshot>\n"
        "  </screenshots>\n")
endif()
configure_file("${parafold_data_dir}/${PARAFOLD_APP_ID}.metainfo.xml.in"
               "${PROJECT_BINARY_DIR}/data/${PARAFOLD_APP_ID}.metainfo.xml" @ONLY)
install(FILES "${PROJECT_BINARY_DIR}/data/${PARAFOLD_APP_ID}.metainfo.xml"
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

foreach(size 48 128 256)
    install(FILES "${parafold_data_dir}/icons/parafold-${size}.png"
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME ${PARAFOLD_APP_ID}.png)
endforeach()
install(FILES "${parafold_data_dir}/icons/parafold.svg"
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${PARAFOLD_APP_ID}.svg)

# Manual pages, compressed as Debian keeps them (-n: no name or time stamp inside), each in the
# folder of its section (parafold.set.5 in man5).
set(parafold_man_pages parafold.1 parafold-cli.1 parafold.set.5)
set(parafold_compressed_man_pages)
foreach(page ${parafold_man_pages})
    # The version in the page's title is the project's.
    set(filled "${PROJECT_BINARY_DIR}/man-pages/${page}")
    configure_file("${parafold_data_dir}/man/${page}" "${filled}" @ONLY)
    set(compressed "${PROJECT_BINARY_DIR}/man/${page}.gz")
    add_custom_command(OUTPUT "${compressed}"
        COMMAND ${CMAKE_COMMAND} -E make_directory "${PROJECT_BINARY_DIR}/man"
        COMMAND ${CMAKE_COMMAND} -E copy "${filled}" "${PROJECT_BINARY_DIR}/man/${page}"
        COMMAND gzip -9nf "${PROJECT_BINARY_DIR}/man/${page}"
        DEPENDS "${filled}"
        COMMENT "Compressing manual page ${page}"
        VERBATIM)
    list(APPEND parafold_compressed_man_pages "${compressed}")
    string(REGEX REPLACE "^.*\\." "" section "${page}")
    install(FILES "${compressed}" DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endforeach()
add_custom_target(parafold_man ALL DEPENDS ${parafold_compressed_man_pages})

install(FILES "${parafold_data_dir}/copyright" DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/parafold)

# The package's changelog, compressed as Debian keeps it.
set(PARAFOLD_PACKAGE_VERSION "${PROJECT_VERSION}-${PARAFOLD_PACKAGE_RELEASE}")
configure_file("${parafold_data_dir}/changelog.Debian.in" "${PROJECT_BINARY_DIR}/doc/changelog.Debian"
               @ONLY)
set(parafold_changelog "${PROJECT_BINARY_DIR}/doc/changelog.Debian.gz")
add_custom_command(OUTPUT "${parafold_changelog}"
    COMMAND gzip -9nkf "${PROJECT_BINARY_DIR}/doc/changelog.Debian"
    DEPENDS "${PROJECT_BINARY_DIR}/doc/changelog.Debian"
    COMMENT "Compressing the package's changelog"
    VERBATIM)
add_custom_target(parafold_changelog ALL DEPENDS "${parafold_changelog}")
install(FILES "${parafold_changelog}" DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/parafold)
# What lintian is told of the package's own circumstances (data/lintian-overrides says why).
install(FILES "${parafold_data_dir}/lintian-overrides"
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME parafold)
