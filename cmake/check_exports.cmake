# Lists the defined dynamic symbols of one library against what it may
# export. Run by CTest:
#   cmake -DLIBRARY=<file> -DNM=<nm> -DC_EXPORTS=a,b -DCLASS_EXPORTS=X,Y -P check_exports.cmake
# A symbol is allowed when it is one of the C entry points, or a member of
# one of the classes (also through a thunk), or the class's vtable or type
# information. Every C entry point and every class must be exported.

cmake_minimum_required(VERSION 3.25)

foreach(var LIBRARY NM)
  if(NOT ${var})
    message(FATAL_ERROR "check_exports: ${var} not given")
  endif()
endforeach()
string(REPLACE "," ";" c_exports "${C_EXPORTS}")
string(REPLACE "," ";" class_exports "${CLASS_EXPORTS}")

execute_process(
  COMMAND ${NM} -D -C --defined-only ${LIBRARY}
  OUTPUT_VARIABLE listing
  ERROR_VARIABLE errors
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "check_exports: ${NM} failed on ${LIBRARY}: ${errors}")
endif()

# Symbols the linker defines in every shared object.
set(linker_symbols _edata _end __bss_start _init _fini)

# CMake lists split at ";" and treat brackets specially: stand-ins for them
# while the names are held in lists.
string(REPLACE ";" "<semicolon>" listing "${listing}")
string(REPLACE "[" "<lbracket>" listing "${listing}")
string(REPLACE "]" "<rbracket>" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(exported "")
foreach(line IN LISTS lines)
  # "<address> <type> <name>"; the address may be missing. A local symbol
  # (lower-case b, d, r, s, t) binds nothing outside the library: the linker
  # may still list one for a relocation of its own (with the sanitizers'
  # global metadata, an inline variable such as std::piecewise_construct).
  # The blank after the address is required: an address ending in b or d
  # must not be read as the type.
  if(line MATCHES "^[0-9a-fA-F]* +[bdrst] ")
    continue()
  endif()
  if(line MATCHES "^[0-9a-fA-F]* +[A-Za-z] (.+)$")
    list(APPEND exported "${CMAKE_MATCH_1}")
  endif()
endforeach()

set(unexpected "")
foreach(sym IN LISTS exported)
  if(sym IN_LIST linker_symbols OR sym IN_LIST c_exports)
    continue()
  endif()
  set(allowed FALSE)
  foreach(cls IN LISTS class_exports)
    # A member: "C::name", "C::name(...)...", also through a thunk. A
    # function whose result type merely starts with "C::" ("C::Row* f(...)")
    # is not one: a blank comes before its "(".
    foreach(prefix "" "non-virtual thunk to " "virtual thunk to ")
      string(LENGTH "${prefix}${cls}::" n)
      string(SUBSTRING "${sym}" 0 ${n} head)
      if(head STREQUAL "${prefix}${cls}::")
        string(SUBSTRING "${sym}" ${n} -1 member)
        string(FIND "${member}" "(" paren)
        if(paren GREATER_EQUAL 0)
          string(SUBSTRING "${member}" 0 ${paren} member)
        endif()
        if(NOT member MATCHES " " OR member MATCHES "^operator ")
          set(allowed TRUE)
        endif()
      endif()
    endforeach()
    foreach(what "vtable for" "typeinfo for" "typeinfo name for")
      if(sym STREQUAL "${what} ${cls}")
        set(allowed TRUE)
      endif()
    endforeach()
  endforeach()
  if(NOT allowed)
    list(APPEND unexpected "${sym}")
  endif()
endforeach()

set(missing "")
foreach(sym IN LISTS c_exports)
  if(NOT sym IN_LIST exported)
    list(APPEND missing "${sym}")
  endif()
endforeach()
foreach(cls IN LISTS class_exports)
  foreach(sym "vtable for ${cls}" "typeinfo for ${cls}")
    if(NOT sym IN_LIST exported)
      list(APPEND missing "${sym}")
    endif()
  endforeach()
endforeach()

get_filename_component(name ${LIBRARY} NAME)
set(report "")
if(unexpected)
  list(JOIN unexpected "\n  " text)
  string(REPLACE "<semicolon>" ";" text "${text}")
  string(REPLACE "<lbracket>" "[" text "${text}")
  string(REPLACE "<rbracket>" "]" text "${text}")
  string(APPEND report "${name} exports what it may not:\n  ${text}\n")
endif()
if(missing)
  list(JOIN missing "\n  " text)
  string(APPEND report "${name} does not export:\n  ${text}\n")
endif()
if(report)
  message(FATAL_ERROR "${report}")
endif()
list(LENGTH exported count)
message(STATUS "${name}: ${count} exported symbols, all allowed")
