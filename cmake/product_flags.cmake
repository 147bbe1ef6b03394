# Flags for everything that ships. No exceptions and no RTTI in any target: one throw costs the
# 32-bit release about 118 KiB of unwinder, and the whole release must stay within 128 KiB.
function(velquor_product_flags target)
  target_compile_options(${target} PRIVATE
    $<$<COMPILE_LANGUAGE:CXX>:-fno-exceptions -fno-rtti>
    -Wall -Wextra)
  # Reproducible: no build machine's folder in what ships, whichever folders the source and the
  # build are in (the build folder is mapped last, as it may lie inside the source).
  target_compile_options(${target} PRIVATE
    -ffile-prefix-map=${CMAKE_SOURCE_DIR}=. -ffile-prefix-map=${CMAKE_BINARY_DIR}=build)
  if(WIN32)
    # The C library's own printf (msvcrt) rather than mingw's 20 KiB replacement, and no unwind
    # tables, since nothing unwinds without exceptions.
    target_compile_definitions(${target} PRIVATE __USE_MINGW_ANSI_STDIO=0)
    target_compile_options(${target} PRIVATE -Os -ffunction-sections -fdata-sections
      -fno-asynchronous-unwind-tables -fno-unwind-tables)
    # No link time in the header either: the same source gives the same bytes.
    target_link_options(${target} PRIVATE -static -s -Wl,--gc-sections -Wl,--no-insert-timestamp)
    if(CMAKE_SIZEOF_VOID_P EQUAL 4)
      # Windows promises 4-byte stack alignment only; the compiler still realigns the few
      # functions that need more, and the rest lose their padding (about 500 bytes of code).
      target_compile_options(${target} PRIVATE -mpreferred-stack-boundary=2)
      # Fewer, fuller sections: each one is padded to 512 bytes in the file (see the script).
      set(script ${CMAKE_SOURCE_DIR}/cmake/pe-i386-compact.ld)
      target_link_options(${target} PRIVATE -Wl,-T,${script})
      set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${script})
    endif()
  endif()
endfunction()
