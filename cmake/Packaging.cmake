# The Debian package, made by `cpack -G DEB` in a build folder (tools/package.sh does it all).
# It holds only what the install rules put in the prefix, with stripped binaries, so nothing
# of the build folder (paths, debug data) goes into it.
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "parafold")
set(CPACK_PACKAGE_VENDOR "The Parafold developers")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "turns a folder of plain-text articles into many new ones")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)
set(CPACK_SOURCE_IGNORE_FILES "/build/;/\\\\.git/")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # parafold_<version>_<arch>.deb
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The Parafold developers <parafold@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION "text")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "turns a folder of plain-text articles into many new ones\n"
    "Parafold swaps paragraphs between articles, replaces a chosen share of words\n"
    "with synonyms from an editable synonym list and inserts custom text. A wizard\n"
    "leads through it; parafold-cli runs the same jobs from the command line.")
string(REPLACE ";" "" CPACK_DEBIAN_PACKAGE_DESCRIPTION "${CPACK_DEBIAN_PACKAGE_DESCRIPTION}")
# Dependencies are worked out from the binaries' linked libraries.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt loads its platform plugin at run time, which no linked library reveals.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
# The English thesaurus, for importing synonym groups.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "wordnet-base, wordnet-sense-index, mythes-en-us")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)

include(CPack)
