# The Debian package, made by `cpack -G DEB` in a build folder (tools/package.sh does it all).
# It holds only what the install rules put in the prefix, with stripped binaries, so nothing
# of the build folder (paths, debug data) goes into it. The project's addresses and the
# package's revision are set in cmake/Install.cmake.
set(CPACK_GENERATOR "DEB")
# Values reach CPack as they are written here, semicolons included.
set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_PACKAGE_NAME "parafold")
set(CPACK_PACKAGE_VENDOR "The Parafold developers")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_HOMEPAGE_URL "${PARAFOLD_HOMEPAGE}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "turns a folder of plain-text articles into many new ones")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)
set(CPACK_SOURCE_IGNORE_FILES "/build/;/\\\\.git/")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # parafold_<version>-<release>_<arch>.deb
set(CPACK_DEBIAN_PACKAGE_RELEASE "${PARAFOLD_PACKAGE_RELEASE}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${PARAFOLD_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION "text")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
# The long description; CPack puts the summary above it as the synopsis line. One string, so
# that its own semicolons stay text.
string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Parafold swaps paragraphs between articles, replaces a chosen share of words\n"
    "with synonyms from an editable synonym list and inserts custom text. A wizard\n"
    "leads through it; parafold-cli runs the same jobs from the command line.")
# Dependencies are worked out from the binaries' linked libraries.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt loads its platform plugin at run time, which no linked library reveals.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
# The English dictionary's data, a thesaurus to import synonym groups from, and xdg-open, which
# opens the links and files the program shows.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "wordnet-base, wordnet-sense-index, mythes-en-us, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)

include(CPack)
