# The browser build: the core, the renderer and the web front end linked to WebAssembly, and
# the site around it (page, manifest, service worker, icons, the preloaded data package).
# The masks, font atlas and icons come from the native `aquaturn` at build time; the sounds are
# synthesised in the browser. Only the data package needs the tool, so the build configures and
# compiles before the tool is there: `web_objects` compiles everything, and the rest (the
# package, the links, the site) needs the tool.
set(AQUATURN_NATIVE_TOOL "" CACHE FILEPATH "The native aquaturn that generates masks, the font atlas and icons")
if(NOT AQUATURN_NATIVE_TOOL)
  message(FATAL_ERROR "AQUATURN_NATIVE_TOOL is not set: give the native aquaturn "
                      "(the web preset names build/release/aquaturn)")
endif()

# Header-only libraries through a folder of links: nlohmann's own target adds
# -isystem /usr/include, which hides the browser's C library behind the host's.
set(WEB_INCLUDE ${CMAKE_BINARY_DIR}/include)
file(MAKE_DIRECTORY ${WEB_INCLUDE})
if(NOT EXISTS ${WEB_INCLUDE}/nlohmann)
  file(CREATE_LINK /usr/include/nlohmann ${WEB_INCLUDE}/nlohmann SYMBOLIC)
endif()

# The loaders report refused data by exceptions; the page shows their message. Both builds throw
# with WebAssembly's own exceptions (Chrome 95, Firefox 100, Safari 15.2 and later): throwing
# through JavaScript instead made the plain build 24 KB larger gzipped, for browsers from
# before 2022 only (web/index.html tells those that they are too old).
# Link-time optimisation: a smaller download (about 20 KB gzipped less) and the same water.
add_compile_options(-flto)
add_link_options(-flto)

file(GLOB ENGINE_SOURCES CONFIGURE_DEPENDS src/engine/*.cpp)
file(GLOB CORE_SOURCES CONFIGURE_DEPENDS src/game/*.cpp src/game/*/*.cpp src/framework/*.cpp
     src/sdk/*.cpp)
file(GLOB RENDER_SOURCES CONFIGURE_DEPENDS src/render/*.cpp)
# Size before speed outside the water's step: the step and the board's per-frame code stay at
# the build's -O3 (at -Os the step runs about four times slower); everything else runs when a
# level or the game loads, or a few times a frame at most, and is a fifth smaller at -Oz (the
# services, the renderer, the page, the level reader, the scene builders, the solver, the
# stored settings). The step's files are known by their names, so a new file of a pass (the
# contact pass's contact_*.cpp, a flow_*.cpp) is fast without a change here.
file(GLOB WEB_SMALL_SOURCES CONFIGURE_DEPENDS src/framework/*.cpp src/sdk/*.cpp src/render/*.cpp
     src/platform/web/*.cpp src/platform/common/*.cpp src/game/*.cpp src/game/*/*.cpp
     src/engine/*.cpp)
list(FILTER WEB_SMALL_SOURCES EXCLUDE REGEX
     "/game/(water|board)/(rotating_pipes|contact|flow|wall|motion|particle|pipe|ball|board|math|level_win|win_flow|level_objects|sound|step)[^/]*[.]cpp$")
list(FILTER WEB_SMALL_SOURCES EXCLUDE REGEX
     "/engine/(trig|random|input|engine|routine|scene|game_object|render_components|camera|pointer_events)[^/]*[.]cpp$")
# The sound recipes run once, after the first frame: quicker at -O3.
list(REMOVE_ITEM WEB_SMALL_SOURCES ${CMAKE_SOURCE_DIR}/src/framework/sound_synth.cpp)
set_source_files_properties(${WEB_SMALL_SOURCES} PROPERTIES COMPILE_OPTIONS -Oz)

# Two builds of the same game: the plain one, and one with WebAssembly's 128-bit vector
# instructions (Chrome 95, Firefox 100, Safari 16.4 and later, with the exceptions), where the
# contact pass and the flow's scans run their four-at-a-time code as vectors: the x86 vector
# intrinsics they use are emscripten's, mapped one to one onto WebAssembly's lane operations,
# which round exactly as the scalar code does, so both builds make the same water.
# The page picks one before the download (web/index.html). Libraries and programs of the
# vector build carry the suffix _simd, its files in the site "-simd".
set(WEB_SIMD_FLAGS -msimd128 -msse2 -mssse3)
foreach(variant plain simd)
  set(flags -fwasm-exceptions)
  if(variant STREQUAL simd)
    set(suffix _simd)
    list(APPEND flags ${WEB_SIMD_FLAGS})
  else()
    set(suffix "")
  endif()
  add_library(aquaturn_core${suffix} STATIC ${ENGINE_SOURCES} ${CORE_SOURCES})
  target_compile_options(aquaturn_core${suffix} PUBLIC ${flags})
  target_link_options(aquaturn_core${suffix} PUBLIC ${flags})
  target_include_directories(aquaturn_core${suffix} PUBLIC src ${WEB_INCLUDE})
  # <coroutine> is missing from the browser's C++ library.
  target_include_directories(aquaturn_core${suffix} BEFORE PUBLIC src/platform/web/compat)
  add_library(aquaturn_render${suffix} STATIC ${RENDER_SOURCES})
  target_link_libraries(aquaturn_render${suffix} PUBLIC aquaturn_core${suffix})
endforeach()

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
# One data package for both builds, packed once (pack_data.py): aquaturn.data, which each
# build's first script (fetch_data.js) fetches before the game starts, and the game reads from
# memory, so the page needs no file system of emscripten's (18 KB less to download).
add_custom_command(
  OUTPUT ${WEB_SITE}/aquaturn.data
  COMMAND python3 ${CMAKE_SOURCE_DIR}/src/platform/web/pack_data.py ${WEB_PACKAGE}/data
          ${WEB_SITE}/aquaturn.data
  DEPENDS ${WEB_PACKAGE}/.stamp ${CMAKE_SOURCE_DIR}/src/platform/web/pack_data.py
  COMMENT "Packing the browser's data package")
add_custom_target(web_package DEPENDS ${WEB_PACKAGE}/.stamp ${WEB_SITE}/aquaturn.data)

file(GLOB WEB_SOURCES CONFIGURE_DEPENDS src/platform/web/*.cpp)
# The game's data comes from the package in memory; the game starts through the front-end
# contract every front end shares.
list(APPEND WEB_SOURCES src/platform/common/data_package.cpp
     src/platform/common/dev_panel.cpp src/platform/common/frontend.cpp src/platform/common/full_board.cpp
     src/platform/common/game_state_json.cpp src/platform/common/thread_pool.cpp)
# Two programs of each build from the same objects: the player's, and the test build that the
# page loads when opened with ?test=1 (aquaturn-test.js, aquaturn-simd-test.js), the only one
# with the hooks the browser tests and the browser's step timing read (test_hooks.cpp: the
# game's state each frame, the measurement boards). Left out, they are 11 KB less of what a
# player downloads.
list(REMOVE_ITEM WEB_SOURCES ${CMAKE_SOURCE_DIR}/src/platform/web/test_hooks.cpp
     ${CMAKE_SOURCE_DIR}/src/platform/web/test_hooks_none.cpp)
foreach(suffix "" _simd)
  string(REPLACE _ - file_suffix "${suffix}")
  # The page's objects compile without waiting for anything; the programs link them once the
  # data package is made.
  add_library(aquaturn_page${suffix} OBJECT ${WEB_SOURCES})
  target_link_libraries(aquaturn_page${suffix} PUBLIC aquaturn_render${suffix} aquaturn_core${suffix})
  foreach(kind player test)
    if(kind STREQUAL test)
      set(target aquaturn_web_test${suffix})
      set(name aquaturn${file_suffix}-test)
      set(hooks test_hooks.cpp)
    else()
      set(target aquaturn_web${suffix})
      set(name aquaturn${file_suffix})
      set(hooks test_hooks_none.cpp)
    endif()
    add_executable(${target} src/platform/web/${hooks})
    target_link_libraries(${target} PRIVATE aquaturn_page${suffix})
    add_dependencies(${target} web_package)
    set_target_properties(${target} PROPERTIES OUTPUT_NAME ${name} RUNTIME_OUTPUT_DIRECTORY ${WEB_SITE})
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS
                 ${CMAKE_SOURCE_DIR}/src/platform/web/fetch_data.js)
    target_link_options(${target} PRIVATE
      -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web
      -sEXPORTED_FUNCTIONS=_main,_aquaturn_test_call,_aquaturn_control,_aquaturn_dev_panel,_aquaturn_play_record,_aquaturn_link_call,_aquaturn_editor_call -sEXPORTED_RUNTIME_METHODS=ccall
      "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/src/platform/web/fetch_data.js"
      # A smaller download: the small allocator (the step allocates nothing per particle, and
      # times the same with it), and no WebGL 1 extension names, temporary buffers or deferred
      # requests (the renderer asks for WebGL 2 and no extension, the page for no full screen).
      -sMALLOC=emmalloc -sGL_SUPPORT_AUTOMATIC_ENABLE_EXTENSIONS=0 -sGL_EXTENSIONS_IN_PREFIXED_FORMAT=0
      -sGL_POOL_TEMP_BUFFERS=0 -sHTML5_SUPPORT_DEFERRING_USER_SENSITIVE_REQUESTS=0)
  endforeach()
endforeach()

# The page, manifest and service worker; the worker's cache is named after the build's files,
# so a new build replaces the cached game as a whole.
file(GLOB WEB_SHELL_FILES CONFIGURE_DEPENDS web/*)
add_custom_command(
  OUTPUT ${WEB_SITE}/sw.js
  COMMAND ${CMAKE_COMMAND} -DSOURCE=${CMAKE_SOURCE_DIR} -DSITE=${WEB_SITE}
          -P ${CMAKE_SOURCE_DIR}/src/platform/web/make_site.cmake
  DEPENDS aquaturn_web aquaturn_web_simd aquaturn_web_test aquaturn_web_test_simd aquaturn_editor_worker ${WEB_SHELL_FILES} ${CMAKE_SOURCE_DIR}/src/platform/web/make_site.cmake
  COMMENT "Writing the page, manifest and service worker")
add_custom_target(web_site ALL DEPENDS ${WEB_SITE}/sw.js)

# The recorded plays under node: the same headless game, run command and table of digests as the
# native tests, in this build's WebAssembly; `node aquaturn_web_digest.js` exits 1 on the first
# play whose water differs, or whose sound differs from the native tool's .wav files. It reads
# the source tree's data, the package's masks and the native sounds directly.
file(GLOB WEB_DIGEST_SOURCES CONFIGURE_DEPENDS tools/run/*.cpp tools/common/numbers.cpp
     tools/common/options.cpp
     src/platform/common/*.cpp)
foreach(suffix "" _simd)
  add_library(aquaturn_web_digest_objects${suffix} OBJECT src/platform/web/digest/web_digest_main.cpp
              src/platform/web/digest/step_timing.cpp
              src/platform/headless/headless_game.cpp ${WEB_DIGEST_SOURCES})
  target_link_libraries(aquaturn_web_digest_objects${suffix} PRIVATE aquaturn_core${suffix})
  add_executable(aquaturn_web_digest${suffix} $<TARGET_OBJECTS:aquaturn_web_digest_objects${suffix}>)
  target_link_libraries(aquaturn_web_digest${suffix} PRIVATE aquaturn_core${suffix})
  target_include_directories(aquaturn_web_digest_objects${suffix} PRIVATE tools tests)
  target_compile_definitions(aquaturn_web_digest_objects${suffix} PRIVATE
                             AQUATURN_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
                             AQUATURN_MASKS_DIR="${WEB_PACKAGE}/data/masks"
                             AQUATURN_NATIVE_SOUNDS_DIR="${WEB_PACKAGE}/native_sounds")
  add_dependencies(aquaturn_web_digest${suffix} web_package)
  target_link_options(aquaturn_web_digest${suffix} PRIVATE
    -sENVIRONMENT=node -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1 -sSINGLE_FILE=1
    -sMALLOC=emmalloc)  # the page's allocator
endforeach()

# The level editor's worker: the solver's verdict and the off-screen proof that the water wins a
# drawn level, in a WebAssembly instance of its own (so its game shares nothing with the page's).
# It embeds the tuning, build settings and masks it plays with; editor_worker.js loads it.
add_library(aquaturn_editor_worker_objects OBJECT src/platform/web/worker/editor_worker_main.cpp
            src/platform/headless/headless_game.cpp ${WEB_DIGEST_SOURCES})
target_link_libraries(aquaturn_editor_worker_objects PRIVATE aquaturn_core)
target_include_directories(aquaturn_editor_worker_objects PRIVATE tools)
# The run command's default folders; the worker always names its own (/data).
target_compile_definitions(aquaturn_editor_worker_objects PRIVATE AQUATURN_SOURCE_DIR="/"
                           AQUATURN_MASKS_DIR="/data/masks")
add_executable(aquaturn_editor_worker $<TARGET_OBJECTS:aquaturn_editor_worker_objects>)
target_link_libraries(aquaturn_editor_worker PRIVATE aquaturn_core)
add_dependencies(aquaturn_editor_worker web_package)
set_target_properties(aquaturn_editor_worker PROPERTIES OUTPUT_NAME aquaturn-worker
                      RUNTIME_OUTPUT_DIRECTORY ${WEB_SITE})
target_link_options(aquaturn_editor_worker PRIVATE
  -sENVIRONMENT=worker -sALLOW_MEMORY_GROWTH=1 -sEXPORTED_RUNTIME_METHODS=ccall
  -sEXPORTED_FUNCTIONS=_main,_aquaturn_worker_solve,_aquaturn_worker_prove
  "SHELL:--embed-file ${WEB_PACKAGE}/data/tuning.json@/data/tuning.json"
  "SHELL:--embed-file ${WEB_PACKAGE}/data/build.json@/data/build.json"
  "SHELL:--embed-file ${WEB_PACKAGE}/data/masks@/data/masks")

# Everything the build compiles, none of which needs the native tool: the test command compiles
# it while the tool builds.
add_custom_target(web_objects)
add_dependencies(web_objects aquaturn_core aquaturn_core_simd aquaturn_render aquaturn_render_simd
                 aquaturn_page aquaturn_page_simd aquaturn_web_digest_objects
                 aquaturn_web_digest_objects_simd aquaturn_editor_worker_objects)
