# Fails when a source under src/ includes a header of a folder that its own folder may not use,
# or when the window or the services wait by hand. Run by CTest:
# cmake -DSOURCE_DIR=<project>/src -P CheckLayering.cmake
#
# Each folder may use the folders listed for it and nothing else; the list is the picture of the
# layers in the README, from the ground floor up.
#
# The window only shows: its long work runs on threads beside the GUI thread and reports back
# through queued calls. So src/gui and src/services never run the event loop by hand, sleep,
# wait with a time-out (a loop around one polls) or tick a timer faster than once a second.
cmake_policy(VERSION 3.25)

set(allowed_aeslib    aeslib)
set(allowed_common    aeslib common)
set(allowed_model     aeslib common model)
set(allowed_config    aeslib common config)
set(allowed_wordlists aeslib common wordlists)
set(allowed_lexicon   aeslib common model wordlists lexicon)
set(allowed_engine    aeslib common model config wordlists lexicon engine)
set(allowed_report    aeslib common model wordlists lexicon engine report)
set(allowed_branding  aeslib common config branding)
set(allowed_services  aeslib common config branding services)
set(allowed_gui       aeslib common model config wordlists lexicon engine report branding services gui)
set(allowed_cli       aeslib common model config wordlists lexicon engine report branding services cli)
set(allowed_app       aeslib common model config wordlists lexicon engine report branding services gui app)

if(NOT SOURCE_DIR)
    message(FATAL_ERROR "SOURCE_DIR is not set")
endif()

set(waits_by_hand
    "processEvents"
    "QEventLoop"
    "sleep_for|sleep_until|usleep|nanosleep"
    "wait_for[ \t]*\\(|wait_until[ \t]*\\("
    "setInterval[ \t]*\\([ \t]*[0-9]?[0-9]?[0-9][ \t]*\\)"
    "singleShot[ \t]*\\([ \t]*[1-9][0-9]?[0-9]?[ \t]*,")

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
        if(folder STREQUAL "gui" OR folder STREQUAL "services")
            foreach(pattern ${waits_by_hand})
                file(STRINGS ${source} waits REGEX "${pattern}")
                foreach(line ${waits})
                    file(RELATIVE_PATH shown ${SOURCE_DIR} ${source})
                    string(APPEND violations "\n  src/${shown} waits by hand: ${line}")
                endforeach()
            endforeach()
        endif()
    endforeach()
endforeach()

if(violations)
    message(FATAL_ERROR "Includes that cross the layers upwards or sideways, or waits by hand:${violations}")
endif()
message(STATUS "Every include under ${SOURCE_DIR} keeps to the layers")
