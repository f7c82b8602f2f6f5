# The layer rules of docs/architecture.md, checked when the build is
# configured: a wrong link fails here, before anything compiles.
#
#  - A target of a plug-in folder (inwatch/, logicbench/, ...) links no
#    target of another plug-in folder. What two plug-ins share lives in a
#    shared folder (config_alarm_utilities/, widgets/, sdk/).
#  - Inside a plug-in, a layer links only the layers below it:
#    records < editing < dialogs < panel < page (the plug-in's own folder
#    counts as page).
#  - A records target (a plug-in's records/ folder) and the shared
#    utilities (config_alarm_utilities/) link Qt Core and Xml, never Qt Gui
#    or Qt Widgets, directly or through another target.
#
#  - The shared folders stand on floors, lowest first: files/ (the atomic
#    save and the file primitives), sdk/ (the frame), platform/ (the
#    stand-ins: profile functions, icon library, host), config_alarm_utilities/,
#    sitepick/, widgets/; the plug-in folders stand above them all. Nothing
#    on a floor links a target or includes a header of a floor above it.
#    Tests (any tests/ folder) and the tests' support
#    (platform/host/testsupport/) stand on top and are not checked.
#  - On the floors below widgets/, no two files of a folder include each
#    other's headers (a.cpp including b.h while b.cpp includes a.h): what
#    both need moves down to one of them or to a lower floor.
#
# Links are followed through every target of the tree (LINK_LIBRARIES and
# INTERFACE_LINK_LIBRARIES); imported targets (Qt) end the walk. Includes
# are read from the sources ("#include "folder/...""; a bare name is of the
# file's own folder) each time the build is configured.

set(ZELK_PLUGIN_FOLDERS
  inwatch linkguard logicbench slotcast logvault typeforge rosterbook hubpanel)
set(ZELK_PLUGIN_LAYERS records editing dialogs panel page)

set(ZELK_FLOORS files sdk platform config_alarm_utilities sitepick widgets)
# The floors whose folders are checked for files including each other.
set(ZELK_UNTANGLED_FLOORS files sdk platform config_alarm_utilities sitepick)

# The floor of a path from the top of the tree (0 files ... ), the number of
# floors for a plug-in folder, -1 for anything else (bench/, fuzz/, tests and
# their support).
function(zelk_floor_of rel out)
  set(floor -1)
  if(NOT rel MATCHES "(^|/)tests(/|$)" AND NOT rel MATCHES "^platform/host/testsupport(/|$)")
    string(REGEX REPLACE "/.*" "" top "${rel}")
    list(FIND ZELK_FLOORS "${top}" floor)
    if(floor LESS 0 AND top IN_LIST ZELK_PLUGIN_FOLDERS)
      list(LENGTH ZELK_FLOORS floor)
    endif()
  endif()
  set(${out} ${floor} PARENT_SCOPE)
endfunction()

# The floor of the folder a target was defined in, and that folder.
function(zelk_target_floor target floor_out rel_out)
  get_target_property(src ${target} SOURCE_DIR)
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${src})
  zelk_floor_of("${rel}" floor)
  set(${floor_out} ${floor} PARENT_SCOPE)
  set(${rel_out} ${rel} PARENT_SCOPE)
endfunction()

# Every include of the shared floors' sources that reaches a higher floor,
# and every pair of files of one folder (below widgets/) that include each
# other, into errors_out.
function(zelk_check_includes errors_out)
  set(errors "")
  foreach(top IN LISTS ZELK_FLOORS)
    file(GLOB_RECURSE sources RELATIVE ${CMAKE_SOURCE_DIR}
      ${CMAKE_SOURCE_DIR}/${top}/*.h ${CMAKE_SOURCE_DIR}/${top}/*.cpp)
    set(units "")
    foreach(src IN LISTS sources)
      zelk_floor_of(${src} floor)
      if(floor LESS 0)
        continue()
      endif()
      get_filename_component(dir ${src} DIRECTORY)
      get_filename_component(unit ${src} NAME_WE)
      file(STRINGS ${CMAKE_SOURCE_DIR}/${src} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
      foreach(line IN LISTS lines)
        if(NOT line MATCHES "include[ \t]*\"([^\"]+)\"")
          continue()
        endif()
        set(header ${CMAKE_MATCH_1})
        if(header MATCHES "/")
          zelk_floor_of(${header} header_floor)
          if(header_floor GREATER floor)
            list(GET ZELK_FLOORS ${floor} from)
            list(APPEND errors "  ${src} (${from}/) includes ${header} of a higher floor")
          endif()
          get_filename_component(header_dir ${header} DIRECTORY)
          if(NOT header_dir STREQUAL dir)
            continue()
          endif()
        endif()
        get_filename_component(header_unit ${header} NAME_WE)
        if(top IN_LIST ZELK_UNTANGLED_FLOORS AND NOT header_unit STREQUAL unit)
          list(APPEND units "${dir}/${unit}>${header_unit}")
          if("${dir}/${header_unit}>${unit}" IN_LIST units
             AND EXISTS ${CMAKE_SOURCE_DIR}/${dir}/${unit}.cpp
             AND EXISTS ${CMAKE_SOURCE_DIR}/${dir}/${header_unit}.cpp)
            list(APPEND errors "  ${dir}/: ${unit} and ${header_unit} include each other")
          endif()
        endif()
      endforeach()
    endforeach()
  endforeach()
  set(${errors_out} ${errors} PARENT_SCOPE)
endfunction()

# Links that break a rule today and are on their way out: "from -> to".
# Each entry names the change that removes it; keep this list empty.
set(ZELK_LAYER_EXCEPTIONS)

# Every target defined in `dir` and below, into `out`.
function(zelk_collect_targets dir out)
  get_property(here DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    zelk_collect_targets(${sub} below)
    list(APPEND here ${below})
  endforeach()
  set(${out} ${here} PARENT_SCOPE)
endfunction()

# The plug-in folder a target was defined in ("" for shared folders), its
# layer's rank (0 records ... 4 page) and whether it is a Core-only target.
function(zelk_target_place target folder_out rank_out core_only_out)
  get_target_property(src ${target} SOURCE_DIR)
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${src})
  string(REGEX REPLACE "/.*" "" top "${rel}")
  set(folder "")
  set(rank 4)
  if(top IN_LIST ZELK_PLUGIN_FOLDERS)
    set(folder ${top})
    if(rel MATCHES "^[^/]+/([^/]+)")
      list(FIND ZELK_PLUGIN_LAYERS "${CMAKE_MATCH_1}" found)
      if(found GREATER_EQUAL 0)
        set(rank ${found})
      endif()
    endif()
  endif()
  set(core_only FALSE)
  if(rel MATCHES "^config_alarm_utilities(/modules)?$" OR (folder AND rel MATCHES "/records$"))
    set(core_only TRUE)
  endif()
  set(${folder_out} "${folder}" PARENT_SCOPE)
  set(${rank_out} ${rank} PARENT_SCOPE)
  set(${core_only_out} ${core_only} PARENT_SCOPE)
endfunction()

# The direct links of a target that are themselves names (generator
# expressions such as $<LINK_ONLY:x> are unwrapped).
function(zelk_direct_links target out)
  set(result "")
  get_target_property(type ${target} TYPE)
  set(props INTERFACE_LINK_LIBRARIES)
  if(NOT type STREQUAL "INTERFACE_LIBRARY")
    list(APPEND props LINK_LIBRARIES)
  endif()
  foreach(prop IN LISTS props)
    get_target_property(libs ${target} ${prop})
    if(NOT libs)
      continue()
    endif()
    foreach(lib IN LISTS libs)
      if(lib MATCHES "^\\$<LINK_ONLY:(.+)>$")
        set(lib ${CMAKE_MATCH_1})
      endif()
      if(lib MATCHES "^\\$<" OR lib MATCHES "^-")
        continue()
      endif()
      list(APPEND result ${lib})
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES result)
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# Every library `target` links, directly or not; "a->b" edges into edges_out.
function(zelk_all_links target out edges_out)
  set(seen "")
  set(edges "")
  set(todo ${target})
  while(todo)
    list(POP_FRONT todo current)
    zelk_direct_links(${current} direct)
    foreach(lib IN LISTS direct)
      list(APPEND edges "${current} -> ${lib}")
      if(lib IN_LIST seen)
        continue()
      endif()
      list(APPEND seen ${lib})
      if(TARGET ${lib})
        get_target_property(imported ${lib} IMPORTED)
        if(NOT imported)
          list(APPEND todo ${lib})
        endif()
      endif()
    endforeach()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
  set(${edges_out} ${edges} PARENT_SCOPE)
endfunction()

function(zelk_check_layers)
  zelk_collect_targets(${CMAKE_SOURCE_DIR} targets)
  set(errors "")
  foreach(t IN LISTS targets)
    get_target_property(imported ${t} IMPORTED)
    if(imported)
      continue()
    endif()
    zelk_target_place(${t} folder rank core_only)
    zelk_target_floor(${t} floor rel)
    if(NOT folder AND NOT core_only AND floor LESS 0)
      continue()
    endif()
    zelk_all_links(${t} links edges)
    list(LENGTH ZELK_FLOORS plugin_floor)
    foreach(lib IN LISTS links)
      if(core_only AND lib MATCHES "^Qt6?::(Gui|Widgets|OpenGL|PrintSupport)$")
        list(APPEND errors "  ${t} (Qt Core and Xml only) links ${lib}")
      endif()
      if(NOT TARGET ${lib})
        continue()
      endif()
      get_target_property(lib_imported ${lib} IMPORTED)
      if(lib_imported)
        continue()
      endif()
      if(floor GREATER_EQUAL 0 AND floor LESS plugin_floor)
        zelk_target_floor(${lib} lib_floor lib_rel)
        if(lib_floor GREATER floor)
          list(GET ZELK_FLOORS ${floor} from)
          list(APPEND errors "  ${t} (${from}/) links ${lib} of a higher floor (${lib_rel}/)")
        endif()
      endif()
      if(NOT folder)
        continue()
      endif()
      zelk_target_place(${lib} lib_folder lib_rank lib_core)
      if(lib_folder AND NOT lib_folder STREQUAL folder)
        # Allowed only when every link that reaches it is listed.
        set(excused TRUE)
        foreach(edge IN LISTS edges)
          if(edge MATCHES " -> ${lib}$" AND NOT edge IN_LIST ZELK_LAYER_EXCEPTIONS)
            set(excused FALSE)
          endif()
        endforeach()
        if(NOT excused)
          list(APPEND errors "  ${t} (${folder}/) links ${lib} of ${lib_folder}/")
        endif()
      elseif(lib_folder AND lib_rank GREATER rank)
        list(GET ZELK_PLUGIN_LAYERS ${rank} layer)
        list(GET ZELK_PLUGIN_LAYERS ${lib_rank} lib_layer)
        list(APPEND errors "  ${t} (${layer}) links ${lib} of a higher layer (${lib_layer})")
      endif()
    endforeach()
  endforeach()
  zelk_check_includes(include_errors)
  list(APPEND errors ${include_errors})
  if(errors)
    list(JOIN errors "\n" text)
    message(FATAL_ERROR "Layer rules broken (see docs/architecture.md):\n${text}")
  endif()
endfunction()
