# Writes the page, the manifest and the service worker into the site (cmake -P).
# In: SOURCE (source tree), SITE (site folder holding aquaturn.js/.wasm/.data and icons/).
set(files index.html manifest.webmanifest aquaturn.js aquaturn.wasm aquaturn.data
    icons/icon-192.png icons/icon-512.png icons/icon-180.png)
foreach(f index.html manifest.webmanifest)
  configure_file(${SOURCE}/web/${f} ${SITE}/${f} COPYONLY)
endforeach()

# The version is a digest of every cached file, so any change makes a new cache.
set(digests "")
foreach(f ${files})
  if(NOT EXISTS ${SITE}/${f})
    message(FATAL_ERROR "${SITE}/${f} is missing")
  endif()
  file(SHA256 ${SITE}/${f} d)
  string(APPEND digests ${d})
endforeach()
string(SHA256 VERSION "${digests}")
string(SUBSTRING ${VERSION} 0 16 VERSION)
set(FILES "")
foreach(f ${files})
  string(APPEND FILES "  './${f}',\n")
endforeach()
configure_file(${SOURCE}/web/sw.js ${SITE}/sw.js @ONLY)
