# The loader images in resources/c165 as a generated C++ source of constant byte arrays.
# Included by the main build and by the fuzz build.
set(QUORVEL_C165_EMBED_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/embedloaders.cmake)

function(quorvel_c165_loader_source out resources)
  set(generated ${CMAKE_CURRENT_BINARY_DIR}/c165loaders.cpp)
  set(images preloader.bin preloader-fast.bin loader.bin loader-fast.bin)
  list(TRANSFORM images PREPEND ${resources}/)
  add_custom_command(OUTPUT ${generated}
    COMMAND ${CMAKE_COMMAND} -DDIR=${resources} -DOUT=${generated} -P ${QUORVEL_C165_EMBED_SCRIPT}
    DEPENDS ${QUORVEL_C165_EMBED_SCRIPT} ${images}
    COMMENT "C165 loader images from ${resources}")
  set(${out} ${generated} PARENT_SCOPE)
endfunction()
