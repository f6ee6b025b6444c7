# Generated presentations for the renderer and end-to-end tests.
if(NOT TARGET QuaZip::QuaZip)
    find_package(QuaZip-Qt5 REQUIRED)
endif()
add_library(presentationfixtures STATIC
    ${CMAKE_CURRENT_LIST_DIR}/zopresentationfixtures.cpp
    ${CMAKE_CURRENT_LIST_DIR}/zopresentationfixtures.h
    ${CMAKE_CURRENT_LIST_DIR}/zostandinhost.cpp
    ${CMAKE_CURRENT_LIST_DIR}/zostandinhost.h)
target_include_directories(presentationfixtures PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(presentationfixtures PUBLIC testsupport Qt5::Gui PRIVATE marionel QuaZip::QuaZip)
