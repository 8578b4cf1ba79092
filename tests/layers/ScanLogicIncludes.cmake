# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when a logic source reaches past Qt Core through Qt's module-prefixed
# include form (<QtWidgets/QWidget>), which the include path alone cannot stop:
# Qt's root include folder is on Core's path.
#   cmake -DLIST=<file naming one source per line> -P ScanLogicIncludes.cmake
file(STRINGS "${LIST}" sources)
set(found "")
foreach(source IN LISTS sources)
  file(STRINGS "${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]Qt[A-Za-z]+/")
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "[<\"]QtCore/")
      list(APPEND found "${source}: ${line}")
    endif()
  endforeach()
endforeach()
if(found)
  foreach(place IN LISTS found)
    message(STATUS "${place}")
  endforeach()
  message(FATAL_ERROR "module-prefixed include beyond Qt Core in logic code (listed above)")
endif()
list(LENGTH sources count)
message(STATUS "${count} logic sources include nothing beyond Qt Core")
