# The browser build: the core, the renderer and the web front end linked to WebAssembly, and
# the site around it (page, manifest, service worker, icons, the preloaded data package).
# The masks, font atlas and icons come from the native `aquaturn` at build time; the sounds are
# synthesised in the browser.
set(AQUATURN_NATIVE_TOOL "" CACHE FILEPATH "The native aquaturn that generates masks, the font atlas and icons")
if(NOT EXISTS "${AQUATURN_NATIVE_TOOL}")
  message(FATAL_ERROR "AQUATURN_NATIVE_TOOL (${AQUATURN_NATIVE_TOOL}) does not exist: build the "
                      "native tool first (cmake --build --preset release --target aquaturn)")
endif()

# Header-only libraries through a folder of links: nlohmann's own target adds
# -isystem /usr/include, which hides the browser's C library behind the host's.
set(WEB_INCLUDE ${CMAKE_BINARY_DIR}/include)
file(MAKE_DIRECTORY ${WEB_INCLUDE})
if(NOT EXISTS ${WEB_INCLUDE}/nlohmann)
  file(CREATE_LINK /usr/include/nlohmann ${WEB_INCLUDE}/nlohmann SYMBOLIC)
endif()

# The loaders report refused data by exceptions; the page shows their message.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# Link-time optimisation: a smaller download (about 20 KB gzipped less) and the same water.
add_compile_options(-flto)
add_link_options(-flto)

file(GLOB ENGINE_SOURCES CONFIGURE_DEPENDS src/engine/*.cpp)
file(GLOB CORE_SOURCES CONFIGURE_DEPENDS src/game/*.cpp src/framework/*.cpp src/sdk/*.cpp)
add_library(aquaturn_core STATIC ${ENGINE_SOURCES} ${CORE_SOURCES})
# Size before speed outside the water's step: the board (src/game) and the engine under it stay
# at the build's -O3 (at -Os the step runs about four times slower); the services, the
# renderer and the page run a few times a frame at most and are smaller at -Os.
file(GLOB WEB_SMALL_SOURCES CONFIGURE_DEPENDS src/framework/*.cpp src/sdk/*.cpp src/render/*.cpp
     src/platform/web/*.cpp src/platform/common/*.cpp)
# The sound recipes run once, after the first frame: quicker at -O3.
list(REMOVE_ITEM WEB_SMALL_SOURCES ${CMAKE_SOURCE_DIR}/src/framework/sound_synth.cpp)
set_source_files_properties(${WEB_SMALL_SOURCES} PROPERTIES COMPILE_OPTIONS -Os)
target_include_directories(aquaturn_core PUBLIC src ${WEB_INCLUDE})
# <coroutine> is missing from the browser's C++ library.
target_include_directories(aquaturn_core BEFORE PUBLIC src/platform/web/compat)

file(GLOB RENDER_SOURCES CONFIGURE_DEPENDS src/render/*.cpp)
add_library(aquaturn_render STATIC ${RENDER_SOURCES})
target_link_libraries(aquaturn_render PUBLIC aquaturn_core)

set(WEB_SITE ${CMAKE_BINARY_DIR}/site)
set(WEB_PACKAGE ${CMAKE_BINARY_DIR}/package)

# The data package: the game's data, the generated masks and font atlas.
file(GLOB_RECURSE WEB_DATA_FILES CONFIGURE_DEPENDS data/*.json)
add_custom_command(
  OUTPUT ${WEB_PACKAGE}/.stamp
  COMMAND ${CMAKE_COMMAND} -DTOOL=${AQUATURN_NATIVE_TOOL} -DSOURCE=${CMAKE_SOURCE_DIR}
          -DPACKAGE=${WEB_PACKAGE} -DSITE=${WEB_SITE} -P ${CMAKE_SOURCE_DIR}/src/platform/web/make_package.cmake
  DEPENDS ${WEB_DATA_FILES} ${AQUATURN_NATIVE_TOOL} ${CMAKE_SOURCE_DIR}/src/platform/web/make_package.cmake
  COMMENT "Generating the browser's data package and icons")
add_custom_target(web_package DEPENDS ${WEB_PACKAGE}/.stamp)

file(GLOB WEB_SOURCES CONFIGURE_DEPENDS src/platform/web/*.cpp)
# The preloaded package at /data is read as a folder, like the desktop reads its data.
list(APPEND WEB_SOURCES src/platform/common/data_folder.cpp src/platform/common/game_data_files.cpp
     src/platform/common/dev_panel.cpp)
add_executable(aquaturn_web ${WEB_SOURCES})
target_link_libraries(aquaturn_web PRIVATE aquaturn_render aquaturn_core)
add_dependencies(aquaturn_web web_package)
set_target_properties(aquaturn_web PROPERTIES OUTPUT_NAME aquaturn RUNTIME_OUTPUT_DIRECTORY ${WEB_SITE})
set_property(TARGET aquaturn_web APPEND PROPERTY LINK_DEPENDS ${WEB_PACKAGE}/.stamp)
target_link_options(aquaturn_web PRIVATE
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web
  -sEXPORTED_FUNCTIONS=_main,_aquaturn_test_call,_aquaturn_dev_panel,_aquaturn_play_record,_aquaturn_link_call -sEXPORTED_RUNTIME_METHODS=ccall
  "SHELL:--preload-file ${WEB_PACKAGE}/data@/data")

# The page, manifest and service worker; the worker's cache is named after the build's files,
# so a new build replaces the cached game as a whole.
file(GLOB WEB_SHELL_FILES CONFIGURE_DEPENDS web/*)
add_custom_command(
  OUTPUT ${WEB_SITE}/sw.js
  COMMAND ${CMAKE_COMMAND} -DSOURCE=${CMAKE_SOURCE_DIR} -DSITE=${WEB_SITE}
          -P ${CMAKE_SOURCE_DIR}/src/platform/web/make_site.cmake
  DEPENDS aquaturn_web ${WEB_SHELL_FILES} ${CMAKE_SOURCE_DIR}/src/platform/web/make_site.cmake
  COMMENT "Writing the page, manifest and service worker")
add_custom_target(web_site ALL DEPENDS ${WEB_SITE}/sw.js)

# The recorded plays under node: the same headless game, run command and table of digests as the
# native tests, in this build's WebAssembly; `node aquaturn_web_digest.js` exits 1 on the first
# play whose water differs, or whose sound differs from the native tool's .wav files. It reads
# the source tree's data, the package's masks and the native sounds directly.
file(GLOB WEB_DIGEST_SOURCES CONFIGURE_DEPENDS tools/run/*.cpp src/platform/common/*.cpp)
add_executable(aquaturn_web_digest src/platform/web/digest/web_digest_main.cpp
               src/platform/headless/headless_game.cpp ${WEB_DIGEST_SOURCES})
target_link_libraries(aquaturn_web_digest PRIVATE aquaturn_core)
target_include_directories(aquaturn_web_digest PRIVATE tools tests)
target_compile_definitions(aquaturn_web_digest PRIVATE AQUATURN_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
                           AQUATURN_MASKS_DIR="${WEB_PACKAGE}/data/masks"
                           AQUATURN_NATIVE_SOUNDS_DIR="${WEB_PACKAGE}/native_sounds")
add_dependencies(aquaturn_web_digest web_package)
target_link_options(aquaturn_web_digest PRIVATE
  -sENVIRONMENT=node -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1 -sSINGLE_FILE=1)
