# The layers of the panel, each a library of its own folder under src/. A layer sees only its own
# headers and those of the layers it links, because each one publishes its headers through an
# include root of its own (build/layers/<layer>/, links to the folder's files under their usual
# "folder/Name.h" paths): an include that runs back up a layer fails to compile.

set(PUPITRE_LAYER_ROOT ${CMAKE_BINARY_DIR}/layers)

# pupitre_layer(<name> <folder> [FLAT] [EXCLUDE <file>...] [DEPS <target>...])
#   Adds the target pupitre_<name> for src/<folder>, linked to DEPS (the layers below it).
#   FLAT: the folder's own files only, not its subfolders (which are layers of their own).
#   EXCLUDE: sources of the folder that belong to another target.
#   Nothing is added when the folder does not exist yet.
function(pupitre_layer name folder)
  cmake_parse_arguments(LAYER "FLAT" "" "EXCLUDE;DEPS" ${ARGN})
  set(dir ${PROJECT_SOURCE_DIR}/src/${folder})
  if(NOT IS_DIRECTORY ${dir})
    return()
  endif()
  set(root ${PUPITRE_LAYER_ROOT}/${name})
  file(REMOVE_RECURSE ${root})
  if(LAYER_FLAT)
    file(GLOB headers CONFIGURE_DEPENDS ${dir}/*.h)
    file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp)
    file(MAKE_DIRECTORY ${root}/${folder})
    foreach(header ${headers})
      get_filename_component(file ${header} NAME)
      file(CREATE_LINK ${header} ${root}/${folder}/${file} SYMBOLIC)
    endforeach()
  else()
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp)
    get_filename_component(parent ${root}/${folder} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${dir} ${root}/${folder} SYMBOLIC)
  endif()
  foreach(excluded ${LAYER_EXCLUDE})
    list(REMOVE_ITEM sources ${dir}/${excluded})
  endforeach()
  if(PUPITRE_SKIP_SOURCES)
    list(FILTER sources EXCLUDE REGEX "${PUPITRE_SKIP_SOURCES}")
  endif()
  if(sources)
    add_library(pupitre_${name} STATIC ${sources})
    target_include_directories(pupitre_${name} PUBLIC ${root})
    target_link_libraries(pupitre_${name} PUBLIC ${LAYER_DEPS})
  else()
    add_library(pupitre_${name} INTERFACE)
    target_include_directories(pupitre_${name} INTERFACE ${root})
    target_link_libraries(pupitre_${name} INTERFACE ${LAYER_DEPS})
  endif()
  set_property(GLOBAL APPEND PROPERTY PUPITRE_LAYERS pupitre_${name})
endfunction()

# pupitre_shared(<name> <source>...)
#   Adds the target pupitre_<name> of a few sources under src/ that a tool shares with the panel,
#   publishing only their own headers (each source's .h beside it) through an include root of its
#   own. The layers that hold these sources leave them out (EXCLUDE) and link the target.
function(pupitre_shared name)
  set(root ${PUPITRE_LAYER_ROOT}/${name})
  file(REMOVE_RECURSE ${root})
  set(sources)
  foreach(source ${ARGN})
    list(APPEND sources ${PROJECT_SOURCE_DIR}/src/${source})
    string(REGEX REPLACE "\\.cpp$" ".h" header ${source})
    get_filename_component(folder ${header} DIRECTORY)
    file(MAKE_DIRECTORY ${root}/${folder})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${header} ${root}/${header} SYMBOLIC)
  endforeach()
  add_library(pupitre_${name} STATIC ${sources})
  target_include_directories(pupitre_${name} PUBLIC ${root})
endfunction()

# The layers below another that exist, as a list of targets.
function(pupitre_existing out)
  set(found)
  foreach(target ${ARGN})
    if(TARGET ${target})
      list(APPEND found ${target})
    endif()
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()
