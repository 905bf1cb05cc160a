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

# Hardening, as Debian builds its packages: buffer checks of the C library where the optimiser
# can see the sizes, stack protection, position-independent executables, and the relocations
# made read-only after loading, with every symbol bound at start.
include(CheckPIESupported)
check_pie_supported()
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
target_compile_options(parafold_settings INTERFACE -fstack-protector-strong)
target_compile_definitions(parafold_settings INTERFACE
    $<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:_FORTIFY_SOURCE=2>)
target_link_options(parafold_settings INTERFACE LINKER:-z,relro LINKER:-z,now)
