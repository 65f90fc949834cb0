# Test cases that the Windows build leaves out under Wine, by GoogleTest filter pattern, each with
# the reason it stays out. None does now: every case that the Windows build compiles runs under
# Wine. A case added here needs its precise reason (what Wine does differently, or what the
# Windows program still lacks).
set(TESSEL_WINE_EXCLUDED "")
list(JOIN TESSEL_WINE_EXCLUDED ":" TESSEL_WINE_EXCLUDED)
