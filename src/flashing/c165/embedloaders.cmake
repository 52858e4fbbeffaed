# cmake -DDIR=<folder of the images> -DOUT=<source to write> -P embedloaders.cmake
# Fails the build when an image does not have the size the tool sends.
set(images
  g_C165PreLoader:preloader.bin:32
  g_C165PreLoaderFast:preloader-fast.bin:32
  g_C165Loader:loader.bin:586
  g_C165LoaderFast:loader-fast.bin:716)

set(text "// Generated from ${DIR} by embedloaders.cmake; edit the images, not this file.\n")
string(APPEND text "#include \"c165loaders.h\"\n\n")
foreach(image IN LISTS images)
  string(REPLACE ":" ";" entry ${image})
  list(GET entry 0 name)
  list(GET entry 1 file)
  list(GET entry 2 size)
  if(NOT EXISTS ${DIR}/${file})
    message(FATAL_ERROR "C165 loader image ${DIR}/${file} is missing")
  endif()
  file(SIZE ${DIR}/${file} actual)
  if(NOT actual EQUAL size)
    message(FATAL_ERROR "C165 loader image ${DIR}/${file} holds ${actual} bytes; the tool sends ${size}")
  endif()
  file(READ ${DIR}/${file} hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," body "${hex}")
  string(APPEND text "const std::array<uint8_t, ${size}> ${name} = {${body}};\n")
endforeach()
file(WRITE ${OUT}.tmp "${text}")
file(RENAME ${OUT}.tmp ${OUT})
