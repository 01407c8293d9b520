# Fails when a source or header of src/ or tools/ includes a path with a ".."
# in it: the layers' include roots are links into src/, so such an include
# reaches any folder, around the layer check. Run as
#   cmake -DLIST=<file naming one source a line> -DSTAMP=<file> -P include_check.cmake
file(STRINGS ${LIST} files)
set(found)
foreach(f IN LISTS files)
  file(STRINGS ${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]*/)?\\.\\.[/\">]")
  foreach(line IN LISTS lines)
    string(STRIP "${line}" line)
    list(APPEND found "${f}: ${line}")
  endforeach()
endforeach()
if(found)
  list(JOIN found "\n  " text)
  message(FATAL_ERROR "includes that climb with \"..\" (name the folder from src/ instead):\n  ${text}")
endif()
file(TOUCH ${STAMP})
