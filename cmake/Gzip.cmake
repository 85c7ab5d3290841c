# Compresses input into output at configure time, as Debian wants manual pages and
# changelogs: at the highest level and without the time stamp and name that gzip keeps
# by default, so that the same input always gives the same bytes.
function(zorvane_gzip input output)
  execute_process(COMMAND gzip -9nc "${input}" OUTPUT_FILE "${output}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip could not compress ${input}")
  endif()
endfunction()
