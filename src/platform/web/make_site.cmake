# Writes the page, the manifest and the service worker into the site (cmake -P), and prints what
# a player downloads, gzipped, with each build.
# In: SOURCE (source tree), SITE (site folder holding both builds' .js/.wasm, aquaturn.data and
# icons/).
# What the game needs to start and play offline (the splash shows the 192 icon), then the icons
# only an installing browser asks for: the worker keeps those when they are first fetched.
set(common index.html manifest.webmanifest aquaturn.data icons/icon-192.png)
set(install_icons icons/icon-512.png icons/icon-180.png)
# The level editor's worker: fetched when the editor first opens, then kept.
set(editor editor.js editor_worker.js aquaturn-worker.js aquaturn-worker.wasm)
set(simd aquaturn-simd.js aquaturn-simd.wasm)
# Each build's test build, which the page loads instead when opened with ?test=1 (its worker,
# registered as sw.js?test=1, keeps these in place of the player's).
set(simd_test aquaturn-simd-test.js aquaturn-simd-test.wasm)
set(plain_test aquaturn-test.js aquaturn-test.wasm)
# Fetched when needed, kept once fetched: a right-to-left language's own glyphs.
file(GLOB lazy RELATIVE ${SITE} ${SITE}/font/font_*.atlas)
set(plain aquaturn.js aquaturn.wasm)

# The modules the page and the worker validate to choose the build, for the vector build's two
# needs: one function returning a vector (i32.const 0, i8x16.splat, i8x16.popcnt), and one
# function with an empty try block (WebAssembly's own exceptions).
set(SIMD_PROBE "0,97,115,109,1,0,0,0,1,5,1,96,0,1,123,3,2,1,0,10,10,1,8,0,65,0,253,15,253,98,11")
set(EXCEPTIONS_PROBE "0,97,115,109,1,0,0,0,1,4,1,96,0,0,3,2,1,0,10,7,1,5,0,6,64,11,11")
configure_file(${SOURCE}/web/index.html ${SITE}/index.html @ONLY)
configure_file(${SOURCE}/web/manifest.webmanifest ${SITE}/manifest.webmanifest COPYONLY)
configure_file(${SOURCE}/web/editor_worker.js ${SITE}/editor_worker.js COPYONLY)
configure_file(${SOURCE}/web/editor.js ${SITE}/editor.js COPYONLY)

# The version is a digest of every cached file, so any change makes a new cache.
set(digests "")
foreach(f ${common} ${install_icons} ${simd} ${plain} ${simd_test} ${plain_test} ${lazy} ${editor})
  if(NOT EXISTS ${SITE}/${f})
    message(FATAL_ERROR "${SITE}/${f} is missing")
  endif()
  file(SHA256 ${SITE}/${f} d)
  string(APPEND digests ${d})
endforeach()
string(SHA256 VERSION "${digests}")
string(SUBSTRING ${VERSION} 0 16 VERSION)
function(quoted out)
  set(text "")
  foreach(f ${ARGN})
    string(APPEND text "'./${f}', ")
  endforeach()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()
set(COMMON_FILES "")
foreach(f ${common})
  string(APPEND COMMON_FILES "  './${f}',\n")
endforeach()
quoted(SIMD_FILES ${simd})
quoted(PLAIN_FILES ${plain})
quoted(SIMD_TEST_FILES ${simd_test})
quoted(PLAIN_TEST_FILES ${plain_test})
quoted(INSTALL_FILES ${install_icons})
quoted(LAZY_FILES ${lazy})
quoted(EDITOR_FILES ${editor})
configure_file(${SOURCE}/web/sw.js ${SITE}/sw.js @ONLY)

# What a player downloads on a first visit, as a server that compresses would send it: the
# worker and what it keeps (the common files and one build); then with the icons of an install.
find_program(GZIP gzip)
if(GZIP)
  function(gzipped out)
    set(total 0)
    set(parts "")
    foreach(f ${ARGN})
      execute_process(COMMAND ${GZIP} -9c ${SITE}/${f} COMMAND wc -c OUTPUT_VARIABLE bytes
                      OUTPUT_STRIP_TRAILING_WHITESPACE)
      math(EXPR total "${total} + ${bytes}")
      string(APPEND parts " ${f} ${bytes}")
    endforeach()
    set(${out} ${total} PARENT_SCOPE)
    set(${out}_parts "${parts}" PARENT_SCOPE)
  endfunction()
  gzipped(icons ${install_icons})
  foreach(build simd plain)
    gzipped(visit sw.js ${common} ${${build}})
    math(EXPR kb "(${visit} + 512) / 1024")
    math(EXPR with_icons "(${visit} + ${icons} + 512) / 1024")
    message(STATUS "The ${build} build's download: ${kb} KB gzipped, ${with_icons} KB with the "
                   "install icons (${visit} bytes:${visit_parts};${icons_parts})")
    if(kb GREATER 400)
      message(WARNING "The ${build} build's download is over its budget of 400 KB gzipped")
    endif()
  endforeach()
  foreach(f ${lazy})
    execute_process(COMMAND ${GZIP} -9c ${SITE}/${f} COMMAND wc -c OUTPUT_VARIABLE bytes
                    OUTPUT_STRIP_TRAILING_WHITESPACE)
    message(STATUS "Fetched when its language is chosen: ${f} ${bytes} bytes gzipped")
  endforeach()
endif()
