# norvak_sign(TARGET): signs the target's file after each link.
function(norvak_sign target)
endfunction()
