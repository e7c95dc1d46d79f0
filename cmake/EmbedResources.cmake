# Script mode: writes OUT, a C++ file holding every file of RES_DIR as a byte
# array, with the table that BuiltInResources() returns. res/NAME.EXT becomes
# the resource NAME of type EXT, both in upper case.
file(GLOB files LIST_DIRECTORIES false ${RES_DIR}/*)
list(SORT files)
set(arrays "")
set(entries "")
set(n 0)
foreach(f ${files})
  get_filename_component(name ${f} NAME_WE)
  get_filename_component(ext ${f} EXT)
  string(TOUPPER "${name}" name)
  string(TOUPPER "${ext}" ext)
  string(REGEX REPLACE "^\\." "" ext "${ext}")
  file(SIZE ${f} size)
  file(READ ${f} hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  # One spare byte, so that an empty file still makes a valid array.
  string(APPEND arrays "const uint8_t kData${n}[] = {\n${bytes}0};\n")
  string(APPEND entries "    {\"${name}\", \"${ext}\", kData${n}, ${size}},\n")
  math(EXPR n "${n} + 1")
endforeach()
if(n EQUAL 0)
  set(table "  return {};\n")
else()
  set(table "  static const TBuiltInResource table[] = {\n${entries}  };\n  return table;\n")
endif()
set(text "// Generated from the res/ folder by cmake/EmbedResources.cmake; do not edit.
#include \"engine/BuiltInResources.h\"

namespace veldra {

namespace {

${arrays}
}  // namespace

std::span<const TBuiltInResource> BuiltInResources() {
${table}}

}  // namespace veldra
")
file(WRITE ${OUT}.tmp "${text}")
file(COPY_FILE ${OUT}.tmp ${OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}.tmp)
