# Test cases that the Windows build leaves out under Wine, by GoogleTest filter pattern, with the
# reason. They fail or hang there and have not been looked into on Windows yet; each group is an
# open question for the Windows programs, not a known fault of them.
set(TESSEL_WINE_EXCLUDED
  # libmodbus's connection refusals and reconnects on Wine's loopback.
  LiveSessionTest.ARefusedRegisterFailsAloneAfterTheReadIsSplit
  LiveSessionTest.AServerThatGoesAwayIsReconnectedWhenItReturns
  ModbusClientTest.FaultsComeBackAsValuesAndTheNextRequestWorks
  ModbusClientTest.RefusedWhenNothingListensAndConnectsWhenItDoesAgain
  LiveDialogTest.AFaultReachesTheStatusLineAndPollingRecovers)
list(JOIN TESSEL_WINE_EXCLUDED ":" TESSEL_WINE_EXCLUDED)
