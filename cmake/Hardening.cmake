# SPDX-License-Identifier: GPL-3.0-or-later
# The hardening Debian builds its packages with (dpkg-buildflags): checked buffer
# functions, stack protector, control-flow protection, relocations read-only and bound at
# start. Sanitizer and fuzz builds check at run time in their own way.
if(NOT ZEMBO_SANITIZE AND NOT ZEMBO_FUZZ)
  add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security
                      # The checked functions need the optimizer.
                      $<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE> $<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)
  if(CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64|i[3-6]86")
    add_compile_options(-fcf-protection)
  endif()
  add_link_options(-Wl,-z,relro -Wl,-z,now)
endif()
