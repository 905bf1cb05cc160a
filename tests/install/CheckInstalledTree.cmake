# cmake -DBUILD_DIR=... -DWORK_DIR=... -DAPP_ID=... -DVERSION=... -P CheckInstalledTree.cmake
#
# Installs BUILD_DIR into WORK_DIR/prefix with `cmake --install --prefix`, then checks the tree:
# every file in its place, the icons at their sizes, the validators of the menu entry and the
# AppStream metadata passing (when they are installed), and the installed parafold-cli running
# as an installed copy: it reads the shipped branding file and writes only in the user's folder.
cmake_minimum_required(VERSION 3.25)

set(failures "")
macro(fail message)
    string(APPEND failures "  ${message}\n")
endmacro()

set(prefix "${WORK_DIR}/prefix")
set(home "${WORK_DIR}/home")
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${home}")

execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${prefix}"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmake --install failed (${result}):\n${output}")
endif()

set(share "${prefix}/share")
foreach(file
        bin/parafold
        bin/parafold-cli
        share/applications/${APP_ID}.desktop
        share/metainfo/${APP_ID}.metainfo.xml
        share/icons/hicolor/scalable/apps/${APP_ID}.svg
        share/man/man1/parafold.1.gz
        share/man/man1/parafold-cli.1.gz
        share/man/man5/parafold.set.5.gz
        share/doc/parafold/changelog.Debian.gz
        share/doc/parafold/copyright)
    if(NOT EXISTS "${prefix}/${file}")
        fail("missing: ${file}")
    endif()
endforeach()
if(NOT IS_DIRECTORY "${share}/parafold")
    fail("missing: the folder share/parafold that marks an installed copy")
endif()

# PNG: width and height are the two 4-byte numbers after the 16 bytes of signature and chunk head.
foreach(size 48 128 256)
    set(icon "${share}/icons/hicolor/${size}x${size}/apps/${APP_ID}.png")
    if(NOT EXISTS "${icon}")
        fail("missing: ${size} px icon")
        continue()
    endif()
    file(READ "${icon}" head LIMIT 24 HEX)
    string(SUBSTRING "${head}" 0 16 signature)
    string(SUBSTRING "${head}" 32 16 dimensions)
    math(EXPR hex_size "${size}" OUTPUT_FORMAT HEXADECIMAL)
    string(REPLACE "0x" "" hex_size "${hex_size}")
    string(LENGTH "${hex_size}" digits)
    math(EXPR padding "8 - ${digits}")
    string(REPEAT "0" ${padding} zeros)
    set(expected "${zeros}${hex_size}${zeros}${hex_size}")
    if(NOT signature STREQUAL "89504e470d0a1a0a" OR NOT dimensions STREQUAL expected)
        fail("${size} px icon is not a ${size}x${size} PNG (head ${head})")
    endif()
endforeach()

# A validator passes when it exits with 0 and prints no line saying "error".
function(validate tool)
    find_program(program ${tool})
    if(NOT program)
        message(STATUS "${tool} is not installed: not run")
        return()
    endif()
    execute_process(COMMAND ${program} ${ARGN} RESULT_VARIABLE result
                    OUTPUT_VARIABLE output ERROR_VARIABLE output)
    message(STATUS "${tool}: exit ${result}\n${output}")
    string(TOLOWER "${output}" lowered)
    if(NOT result EQUAL 0 OR lowered MATCHES "error")
        set(failures "${failures}  ${tool} failed (exit ${result}):\n${output}\n" PARENT_SCOPE)
    endif()
    unset(program CACHE)
endfunction()
validate(desktop-file-validate "${share}/applications/${APP_ID}.desktop")
validate(appstreamcli validate --no-net "${share}/metainfo/${APP_ID}.metainfo.xml")

# The installed command line as a user runs it.
set(cli "${prefix}/bin/parafold-cli")
set(user_env ${CMAKE_COMMAND} -E env --unset=XDG_DATA_HOME "HOME=${home}")
execute_process(COMMAND ${user_env} "${cli}" --version
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0 OR NOT output MATCHES "${VERSION}")
    fail("parafold-cli --version: exit ${result}, output: ${output}")
endif()

# The desktop program answers --help and --version on standard output and exits, without a
# window: no display is there to open one on.
set(no_display ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
               --unset=QT_QPA_PLATFORM "HOME=${home}")
foreach(option --help --version)
    execute_process(COMMAND ${no_display} "${prefix}/bin/parafold" ${option}
                    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors
                    TIMEOUT 30)
    if(option STREQUAL "--help")
        set(expected "^Usage: parafold ")
    else()
        set(expected "^parafold ${VERSION}\n$")
    endif()
    if(NOT result EQUAL 0 OR NOT output MATCHES "${expected}" OR NOT errors STREQUAL "")
        fail("parafold ${option} without a display: exit ${result}, output: ${output}${errors}")
    endif()
endforeach()

# A publisher's branding file shipped in share/parafold: storing a value leaves it alone and
# writes the user's copy into ~/.local/share/parafold, which is read from then on.
set(shipped "${share}/parafold/dbsettings.dat")
file(WRITE "${WORK_DIR}/branding.txt" "<%%ApplicationName%%>Example Writer<%%/ApplicationName%%>\r\n")
execute_process(COMMAND ${user_env} "${cli}" brand encrypt "${WORK_DIR}/branding.txt" "${shipped}"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
    fail("parafold-cli brand encrypt: exit ${result}: ${output}")
else()
    file(SHA256 "${shipped}" shipped_before)
    execute_process(COMMAND ${user_env} "${cli}" brand set SynFileName /srv/lists/mine.syn
                    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    file(SHA256 "${shipped}" shipped_after)
    set(user_copy "${home}/.local/share/parafold/dbsettings.dat")
    if(NOT result EQUAL 0)
        fail("parafold-cli brand set: exit ${result}: ${output}")
    elseif(NOT shipped_before STREQUAL shipped_after)
        fail("parafold-cli brand set changed the shipped branding file")
    elseif(NOT EXISTS "${user_copy}")
        fail("parafold-cli brand set wrote no copy into the user's data folder")
    endif()
    execute_process(COMMAND ${user_env} "${cli}" brand show
                    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(NOT output MATCHES "Example Writer" OR NOT output MATCHES "/srv/lists/mine.syn")
        fail("parafold-cli brand show does not read the user's copy (exit ${result}):\n${output}")
    endif()
endif()

# The same tree as the Debian package, checked by lintian as Debian checks its own packages:
# not an error nor a warning, pedantic tags included.
find_program(lintian lintian)
if(NOT lintian)
    message(STATUS "lintian is not installed (tools/install-deps.sh installs it): the package is not checked")
else()
    set(package_dir "${WORK_DIR}/package")
    execute_process(COMMAND cpack -G DEB --config "${BUILD_DIR}/CPackConfig.cmake" -B "${package_dir}"
                    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    file(GLOB packages "${package_dir}/parafold_*.deb")
    if(NOT result EQUAL 0 OR NOT packages)
        fail("cpack -G DEB failed (${result}):\n${output}")
    else()
        execute_process(COMMAND ${lintian} --pedantic --info ${packages}
                        RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
        message(STATUS "lintian --pedantic: exit ${result}\n${output}")
        if(NOT result EQUAL 0 OR output MATCHES "(^|\n)[EW]: ")
            fail("lintian --pedantic finds errors or warnings (exit ${result}):\n${output}")
        endif()
        execute_process(COMMAND dpkg-deb -f ${packages} Maintainer Homepage Recommends
                        OUTPUT_VARIABLE fields)
        if(fields MATCHES "@localhost" OR NOT fields MATCHES "Homepage: https://"
           OR NOT fields MATCHES "xdg-utils")
            fail("the package's control fields lack the project's address, Homepage or xdg-utils:\n${fields}")
        endif()
        execute_process(COMMAND dpkg-deb -f ${packages} Description OUTPUT_VARIABLE description)
        if(NOT description MATCHES "leads through it; parafold-cli")
            fail("the long description lost its own punctuation:\n${description}")
        endif()
    endif()
endif()

if(failures)
    message(FATAL_ERROR "The installed tree in ${prefix} has faults:\n${failures}")
endif()
message(STATUS "Installed tree in ${prefix} checked")
