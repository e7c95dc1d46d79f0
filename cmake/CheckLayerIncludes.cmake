cmake_minimum_required(VERSION 3.25)
# Script mode: fails when a source of one layer includes a header of a folder
# that layer may not use. LAYER names the layer, FOLDERS its folders under
# SRC_DIR, ALLOWED the folders it may include besides its own, KNOWN every
# folder of src/ (includes of anything else, such as system headers, are not
# judged); STAMP is touched when all is well. See src/README.md for the layers.
set(problems "")
foreach(folder ${FOLDERS})
  file(GLOB sources ${SRC_DIR}/${folder}/*.h ${SRC_DIR}/${folder}/*.cpp)
  foreach(source ${sources})
    file(STRINGS ${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line ${lines})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" header "${line}")
      string(REGEX MATCH "^[^/]+" target "${header}")
      if(NOT header MATCHES "/" OR NOT target IN_LIST KNOWN)
        continue()
      endif()
      if(NOT target IN_LIST FOLDERS AND NOT target IN_LIST ALLOWED)
        file(RELATIVE_PATH rel ${SRC_DIR} ${source})
        string(APPEND problems "  ${rel} includes \"${header}\"\n")
      endif()
    endforeach()
  endforeach()
endforeach()
if(problems)
  string(REPLACE ";" " " allowed "${ALLOWED}")
  message(FATAL_ERROR "Layer ${LAYER} may include only its own folders and: ${allowed}\n${problems}")
endif()
file(TOUCH ${STAMP})
