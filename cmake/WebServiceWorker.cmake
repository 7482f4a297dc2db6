# SPDX-License-Identifier: MIT
# Writes the service worker (web/service-worker.js.in) for the files it is
# given, its cache named after their contents, so that any change to what
# the page ships makes a new version that replaces the kept one. Each file
# goes in with its SHA-256, so that the worker can tell a copy of this
# version from an older one; the page itself ("./") is index.html.
# cmake -DTEMPLATE=... -DOUT=... -DDIR=... -DFILES="a;b;c" -P WebServiceWorker.cmake
set(contents "")
set(listed "")
foreach(file IN LISTS FILES)
  file(SHA256 ${DIR}/${file} hash)
  string(APPEND contents "${file}:${hash}\n")
  if(file STREQUAL "index.html")
    string(APPEND listed "\n  \"./\": \"${hash}\",")
  endif()
  string(APPEND listed "\n  \"${file}\": \"${hash}\",")
endforeach()
string(SHA256 version "${contents}")
string(SUBSTRING ${version} 0 16 LUMBO4_WEB_VERSION)
set(LUMBO4_WEB_FILES "${listed}\n")
configure_file(${TEMPLATE} ${OUT} @ONLY)
