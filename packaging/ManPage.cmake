# SPDX-License-Identifier: Apache-2.0
# Runs at build time: SOURCE (scdoc) → OUTPUT (roff, gzipped without a time stamp so that
# the same source gives the same bytes).
execute_process(COMMAND ${SCDOC} INPUT_FILE ${SOURCE} OUTPUT_FILE ${OUTPUT}.roff RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "scdoc could not read ${SOURCE}")
endif()
execute_process(COMMAND gzip -9nf ${OUTPUT}.roff RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "gzip failed on ${OUTPUT}.roff")
endif()
file(RENAME ${OUTPUT}.roff.gz ${OUTPUT})
