# velquor_read_row(ROW FIELD...): the columns of one row of a table written as "a|b|c", each into
# the FIELD of its place; the last FIELD takes every column left (a list, possibly empty), so a
# row may end in any number of arguments. Usable in scripts (-P) too.
function(velquor_read_row row)
  string(REPLACE "|" ";" columns "${row}")
  list(LENGTH ARGN count)
  math(EXPR last "${count} - 1")
  foreach(index RANGE ${last})
    list(GET ARGN ${index} field)
    if(index EQUAL last)
      list(SUBLIST columns ${index} -1 value)
    else()
      list(GET columns ${index} value)
    endif()
    set(${field} "${value}" PARENT_SCOPE)
  endforeach()
endfunction()
