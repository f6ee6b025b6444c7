# Run as: cmake -DSOURCE_DIR=<resources> -DDEST_DIR=<bin> -P copy_runtime_data.cmake
# file(COPY) skips files whose copy is already up to date.
foreach(folder profiles skins ui help)
    if(IS_DIRECTORY ${SOURCE_DIR}/${folder})
        file(COPY ${SOURCE_DIR}/${folder} DESTINATION ${DEST_DIR})
    endif()
endforeach()
