# Test cases that the Windows build leaves out under Wine, by GoogleTest filter pattern, with the
# reason. They fail or hang there and have not been looked into on Windows yet; each group is an
# open question for the Windows programs, not a known fault of them.
set(TESSEL_WINE_EXCLUDED
  # They name POSIX paths.
  Folders.DescriptionNamesTheModeAndEveryFolder
  Folders.UnwritableFoldersAreNamedWithTheirReason
  # libmodbus's connection refusals and reconnects on Wine's loopback.
  LiveSessionTest.ARefusedRegisterFailsAloneAfterTheReadIsSplit
  LiveSessionTest.AServerThatGoesAwayIsReconnectedWhenItReturns
  ModbusClientTest.FaultsComeBackAsValuesAndTheNextRequestWorks
  ModbusClientTest.RefusedWhenNothingListensAndConnectsWhenItDoesAgain
  LiveDialogTest.AFaultReachesTheStatusLineAndPollingRecovers
  # Windows and file dialogs that expect POSIX folder names, letter case and the updater's name
  # without .exe.
  MainWindow.FirstStartInAnEmptyFolder
  # Qt's own translations are in the portable folder, not beside the Qt of the build.
  MainWindow.StandardButtonsSpeakTheLanguageInUse
  NewConfDialog.CreatesTheFolderWithBinAndOpensItUnderTheExactName
  OpenConfDialog.ListsTheFoldersByNameWithLetterCaseAside
  GsdFixture.WritesTheChosenFileWithTheExtensionRule
  ReportFixture.TheNameChoosesTheFormAndAPlainNameGetsPdf)
list(JOIN TESSEL_WINE_EXCLUDED ":" TESSEL_WINE_EXCLUDED)
