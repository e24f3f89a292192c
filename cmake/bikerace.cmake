# Every layer is an OBJECT library so each component's registration block
# (a static initialiser in its own source file) always reaches the executable;
# a static archive would let the linker drop it.
function(bikerace_layer name)
    cmake_parse_arguments(L "" "" "DIRS;LIBS" ${ARGN})
    set(sources "")
    foreach(dir IN LISTS L_DIRS)
        file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.cpp)
        list(APPEND sources ${found})
    endforeach()
    if(sources)
        add_library(${name} OBJECT ${sources})
        target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
        target_link_libraries(${name} PUBLIC ${L_LIBS})
    else()
        # A layer with no code yet still carries its include path and libraries.
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
        target_link_libraries(${name} INTERFACE ${L_LIBS})
    endif()
endfunction()

# Links every game layer (objects and their libraries) into an executable.
function(bikerace_link_all target)
    target_link_libraries(${target} PRIVATE bikerace_game bikerace_kits bikerace_platform bikerace_engine)
    if(ARGN)
        target_link_libraries(${target} PRIVATE ${ARGN})
    endif()
    target_compile_definitions(${target} PRIVATE BIKERACE_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
endfunction()
