# Helpers shared by the build files. Sources are collected per folder, so adding
# a unit is adding its files.

# veldra_sources(OUT DIR): every .cpp in DIR (not recursive).
function(veldra_sources out dir)
  file(GLOB files CONFIGURE_DEPENDS ${dir}/*.cpp)
  set(${out} ${files} PARENT_SCOPE)
endfunction()
