# Lays out the distribution disc: the installer and its command interpreter beside the
# distribution folder "VQtrel_2010_4", which holds everything the installer puts into place.
# The programs and libraries go onto the disc without their debugging information, as a release
# ships them (their symbols stay, for a stack trace): a disc a fifth the size, which the
# installer, waiting a moment per kilobyte it copies, also installs in a fifth of the time.
#   cmake -DBIN=<build bin> -DDATA=<source data> -DDISC=<disc folder> [-DSTRIP=<strip>] -P assemble_disc.cmake
foreach(var BIN DATA DISC)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "assemble_disc: ${var} is not set")
  endif()
endforeach()

set(dist "${DISC}/VQtrel_2010_4")
file(REMOVE_RECURSE "${DISC}")
file(MAKE_DIRECTORY "${dist}")

file(COPY "${BIN}/cdinstall" "${BIN}/cmd" DESTINATION "${DISC}")
# The main program carries the name the shortcut and the installer start it by.
file(COPY_FILE "${BIN}/drillhall" "${dist}/drillhall.exe")
file(CHMOD "${dist}/drillhall.exe" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
     WORLD_READ WORLD_EXECUTE)
foreach(f qbankdb.dll qbankdb.ini signpix.ocx regcomp VQini.ini VQcopy.bat Vepan.Mdb vexun.Mdb
          章节练习说明.txt 比率抽题说明.txt start_back.pam start_mark.pam notice_banner.png ico.ico)
  if(NOT EXISTS "${BIN}/${f}")
    message(FATAL_ERROR "assemble_disc: ${BIN}/${f} is missing")
  endif()
  file(COPY "${BIN}/${f}" DESTINATION "${dist}")
endforeach()
file(COPY "${DATA}/CMD.txt" DESTINATION "${dist}")

if(STRIP)
  foreach(program "${DISC}/cdinstall" "${DISC}/cmd" "${dist}/drillhall.exe" "${dist}/qbankdb.dll" "${dist}/signpix.ocx"
                  "${dist}/regcomp")
    execute_process(COMMAND "${STRIP}" --strip-debug "${program}" RESULT_VARIABLE stripped)
    if(NOT stripped EQUAL 0)
      message(FATAL_ERROR "assemble_disc: cannot strip ${program}")
    endif()
  endforeach()
endif()
