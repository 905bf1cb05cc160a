# Fails when a source under src/ includes a header of a folder that its own folder may not use.
# Run by CTest: cmake -DSOURCE_DIR=<project>/src -P CheckLayering.cmake
#
# Each folder may use the folders listed for it and nothing else; the list is the picture of the
# layers in the README, from the ground floor up.
cmake_policy(VERSION 3.25)

set(allowed_aeslib    aeslib)
set(allowed_common    aeslib common)
set(allowed_config    aeslib common config)
set(allowed_wordlists aeslib common wordlists)
set(allowed_lexicon   aeslib common wordlists lexicon)
set(allowed_engine    aeslib common config wordlists lexicon engine)
set(allowed_report    aeslib common wordlists lexicon engine report)
set(allowed_branding  aeslib common config branding)
set(allowed_services  aeslib common config branding services)
set(allowed_gui       aeslib common config wordlists lexicon engine report branding services gui)
set(allowed_cli       aeslib common config wordlists lexicon engine report branding services cli)
set(allowed_app       aeslib common config wordlists lexicon engine report branding services gui app)

if(NOT SOURCE_DIR)
    message(FATAL_ERROR "SOURCE_DIR is not set")
endif()

set(violations "")
file(GLOB folders RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*)
foreach(folder ${folders})
    if(NOT IS_DIRECTORY ${SOURCE_DIR}/${folder})
        continue()
    endif()
    if(NOT DEFINED allowed_${folder})
        string(APPEND violations "\n  src/${folder}/ is not a known layer: add it to CheckLayering.cmake")
        continue()
    endif()
    file(GLOB_RECURSE sources ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.cpp
         ${SOURCE_DIR}/${folder}/*.in)
    foreach(source ${sources})
        file(STRINGS ${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[A-Za-z0-9_]+/")
        foreach(line ${includes})
            string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([A-Za-z0-9_]+)/.*" "\\1" used "${line}")
            if(NOT used IN_LIST allowed_${folder})
                file(RELATIVE_PATH shown ${SOURCE_DIR} ${source})
                string(APPEND violations "\n  src/${shown}: ${line}")
            endif()
        endforeach()
    endforeach()
endforeach()

if(violations)
    message(FATAL_ERROR "Includes that cross the layers upwards or sideways:${violations}")
endif()
message(STATUS "Every include under ${SOURCE_DIR} keeps to the layers")
