# SQLite built from its amalgamation (sqlite3.c, sqlite3.h) in
# TOLVERA_SQLITE_SOURCE, as the target SQLite::SQLite3 that Debian's package
# gives elsewhere. Thread-safe, as the stations on worker threads need.
enable_language(C)
foreach(f sqlite3.c sqlite3.h)
  if(NOT EXISTS ${TOLVERA_SQLITE_SOURCE}/${f})
    message(FATAL_ERROR "TOLVERA_SQLITE_SOURCE (${TOLVERA_SQLITE_SOURCE}) holds no ${f}; scripts/setup --windows fetches it")
  endif()
endforeach()
add_library(tolvera_sqlite3 STATIC ${TOLVERA_SQLITE_SOURCE}/sqlite3.c)
target_include_directories(tolvera_sqlite3 SYSTEM PUBLIC ${TOLVERA_SQLITE_SOURCE})
target_compile_definitions(tolvera_sqlite3 PRIVATE SQLITE_THREADSAFE=1 SQLITE_OMIT_LOAD_EXTENSION SQLITE_DQS=0)
set_source_files_properties(${TOLVERA_SQLITE_SOURCE}/sqlite3.c PROPERTIES COMPILE_OPTIONS "-w")
set_target_properties(tolvera_sqlite3 PROPERTIES C_STANDARD 11)
add_library(SQLite::SQLite3 ALIAS tolvera_sqlite3)
