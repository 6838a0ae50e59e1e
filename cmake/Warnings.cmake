# Warnings and sanitizers for every target of the project, set once here.
add_compile_options(-Wall -Wextra -Wpedantic)
if(ORVILANE_WERROR)
    add_compile_options(-Werror)
endif()
if(ORVILANE_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()
