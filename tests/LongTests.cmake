# Read by ctest after the test programs' tests are discovered. The longest
# tests get a cost that makes ctest start them first, so that no core waits
# on one of them at the end of a parallel run, and the whole-game runs a time
# bound above the default that test.sh gives every other test.
set_tests_properties(
  FortyLevelsRunCheckTest.AllFortyLevelsAreWonInOrderAndTheFinalComicLeadsToTheMainMenu
  PROPERTIES COST 1000 TIMEOUT 1800)
set_tests_properties(
  LevelPagesRunCheckTest.StartPageStatisticAndGameShopAroundTheFirstTwoLevels
  PROPERTIES COST 100 TIMEOUT 900)
set_tests_properties(
  FirstLevelRunTest.ANewPlayerWinsTheFirstLevelBuysTheBenchAndFindsItAllAtTheNextStart
  FirstLevelRunTest.TheRecordedFirstLevelReplaysToTheSameLogAndTheSameFiles
  SampleSetTest.ASecondRunWritesTheSameBytesAndSoTouchesNothing
  GardenTreePicturesTest.TheContactSheetShowsEveryKindGrowingPhaseByPhase
  PROPERTIES COST 50)
