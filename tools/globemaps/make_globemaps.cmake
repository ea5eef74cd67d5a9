# Fetches and checks the sources of the globe's maps, then runs the generator. Called by the
# build with CACHE, OUT, TOOL, BLUEMARBLE(_SHA256), WORLDATLAS(_SHA512) and STAMP.
file(MAKE_DIRECTORY ${CACHE})

if(NOT EXISTS ${BLUEMARBLE})
  message(FATAL_ERROR "The physical map ${BLUEMARBLE} is missing: install Debian's marble-qt-data "
                      "(or configure with -DZD_BUILD_GLOBEMAPS=OFF)")
endif()
file(SHA256 ${BLUEMARBLE} got)
if(NOT got STREQUAL BLUEMARBLE_SHA256)
  message(FATAL_ERROR "${BLUEMARBLE} is not the pinned picture (sha256 ${got})")
endif()

# The npm package, fetched once into the cache and checked on every run.
string(REPLACE "@" "-" tgzname ${WORLDATLAS})
string(REGEX REPLACE "^.*/" "" tgzname ${tgzname})
set(tgz ${CACHE}/${tgzname}.tgz)
if(EXISTS ${tgz})
  file(SHA512 ${tgz} got)
  if(NOT got STREQUAL WORLDATLAS_SHA512)
    file(REMOVE ${tgz})
  endif()
endif()
if(NOT EXISTS ${tgz})
  find_program(NPM npm)
  if(NOT NPM)
    message(FATAL_ERROR "npm is needed to fetch ${WORLDATLAS} (install Debian's npm, or configure "
                        "with -DZD_BUILD_GLOBEMAPS=OFF)")
  endif()
  execute_process(COMMAND ${NPM} pack --silent --pack-destination ${CACHE} ${WORLDATLAS}
                  RESULT_VARIABLE rc OUTPUT_QUIET)
  if(NOT rc EQUAL 0 OR NOT EXISTS ${tgz})
    message(FATAL_ERROR "could not fetch ${WORLDATLAS} from the npm registry")
  endif()
  file(SHA512 ${tgz} got)
  if(NOT got STREQUAL WORLDATLAS_SHA512)
    file(REMOVE ${tgz})
    message(FATAL_ERROR "integrity check failed for ${WORLDATLAS} (sha512 ${got})")
  endif()
endif()
file(REMOVE_RECURSE ${CACHE}/package)
execute_process(COMMAND ${CMAKE_COMMAND} -E tar xzf ${tgz} package/countries-50m.json
                WORKING_DIRECTORY ${CACHE} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "could not unpack ${tgz}")
endif()

# The generated set is cached by its inputs: the same sources and the same generator give the
# same pictures, so a rebuild copies them instead of drawing them again.
file(SHA256 ${TOOL} toolhash)
set(key "${BLUEMARBLE_SHA256}-${WORLDATLAS_SHA512}-${toolhash}")
string(SHA256 key "${key}")
set(made ${CACHE}/maps-${key})
if(NOT EXISTS ${made}/hires/geo8192_19.jpg)
  file(REMOVE_RECURSE ${made} ${made}.tmp)
  execute_process(COMMAND ${TOOL} --bluemarble ${BLUEMARBLE}
                          --topojson ${CACHE}/package/countries-50m.json --out ${made}.tmp
                  RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    file(REMOVE_RECURSE ${made}.tmp)
    message(FATAL_ERROR "the map generator failed (exit ${rc})")
  endif()
  file(RENAME ${made}.tmp ${made})
  # Sets of an earlier generator or source are not needed any more.
  file(GLOB old LIST_DIRECTORIES true ${CACHE}/maps-*)
  list(REMOVE_ITEM old ${made})
  if(old)
    file(REMOVE_RECURSE ${old})
  endif()
endif()
file(MAKE_DIRECTORY ${OUT}/hires)
file(GLOB pictures ${made}/*.*)
file(COPY ${pictures} DESTINATION ${OUT})
file(GLOB tiles ${made}/hires/*.*)
file(COPY ${tiles} DESTINATION ${OUT}/hires)
file(WRITE ${STAMP} "${key}\n")
