# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when a logic source reaches past its layer in a way the include path
# alone cannot stop:
# - Qt's module-prefixed include form (<QtWidgets/QWidget>): Qt's root include
#   folder is on Core's path;
# - a header of our own widget or window layers ("dialogs/Dialogs.h",
#   "widgets/Modal.h"): every header of the project is on the logic's path.
#   cmake -DLIST=<file naming one source per line>
#         [-DUPPER=<file naming the widget and window layers' sources>]
#         -DROOT=<the folder the project's includes start from>
#         -P ScanLogicIncludes.cmake
cmake_minimum_required(VERSION 3.25)
file(STRINGS "${LIST}" sources)
set(upper "")
if(UPPER)
  file(STRINGS "${UPPER}" upper)
endif()
set(found "")
foreach(source IN LISTS sources)
  file(STRINGS "${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]Qt[A-Za-z]+/")
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "[<\"]QtCore/")
      list(APPEND found "${source}: ${line}")
    endif()
  endforeach()
  # A quoted include is looked up beside the source first, then from the root.
  get_filename_component(here "${source}" DIRECTORY)
  file(STRINGS "${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+\"")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" name "${line}")
    foreach(base IN ITEMS "${here}" "${ROOT}")
      get_filename_component(candidate "${base}/${name}" ABSOLUTE)
      if(EXISTS "${candidate}")
        if(candidate IN_LIST upper)
          list(APPEND found "${source}: ${line}")
        endif()
        break()
      endif()
    endforeach()
  endforeach()
endforeach()
if(found)
  foreach(place IN LISTS found)
    message(STATUS "${place}")
  endforeach()
  message(FATAL_ERROR "include beyond the logic layer in logic code (listed above)")
endif()
list(LENGTH sources count)
message(STATUS "${count} logic sources include nothing beyond Qt Core and the logic layer")
