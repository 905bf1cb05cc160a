# Project-wide build settings, carried by one INTERFACE target that every target links.
add_library(parafold_settings INTERFACE)
target_compile_features(parafold_settings INTERFACE cxx_std_20)
target_compile_options(parafold_settings INTERFACE -Wall -Wextra -Wpedantic)
target_compile_definitions(parafold_settings INTERFACE
    QT_NO_CAST_FROM_ASCII
    QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
    QT_FORCE_ASSERTS
    _GLIBCXX_ASSERTIONS)
target_include_directories(parafold_settings INTERFACE ${PROJECT_SOURCE_DIR}/src)
