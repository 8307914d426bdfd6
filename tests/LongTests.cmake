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
  PROPERTIES COST 50)
set_tests_properties(
  Groups/CasualFortyLevelsTest.ACasualPlayerWinsEachLevelInMostSeeds/0
  Groups/CasualFortyLevelsTest.ACasualPlayerWinsEachLevelInMostSeeds/1
  Groups/CasualFortyLevelsTest.ACasualPlayerWinsEachLevelInMostSeeds/2
  Groups/CasualFortyLevelsTest.ACasualPlayerWinsEachLevelInMostSeeds/3
  Groups/CasualFortyLevelsTest.ACasualPlayerWinsEachLevelInMostSeeds/4
  PROPERTIES COST 200 TIMEOUT 900)
set_tests_properties(
  FirstLevels/CasualPlayRunCheckTest.ACasualPlayerWinsTheLevelWithAQuarterToSpareInMostSeeds/0
  FirstLevels/CasualPlayRunCheckTest.ACasualPlayerWinsTheLevelWithAQuarterToSpareInMostSeeds/1
  FirstLevels/CasualPlayRunCheckTest.ACasualPlayerWinsTheLevelWithAQuarterToSpareInMostSeeds/2
  FirstLevels/CasualPlayRunCheckTest.ACasualPlayerWinsTheLevelWithAQuarterToSpareInMostSeeds/3
  FirstLevels/CasualPlayRunCheckTest.ACasualPlayerWinsTheLevelWithAQuarterToSpareInMostSeeds/4
  PROPERTIES COST 200 TIMEOUT 900)
