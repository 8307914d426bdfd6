/*
 * Drives a headless run from the main menu through the map into level 2, then repeatedly clicks
 * fruits on the trees and prints what each click did. A per-fruit map keeps the step last seen and
 * the update at which it changed. A fruit that has stayed five updates at the step wanted by the
 * current case becomes the target, and it is clicked 100 updates later at the centre of its drawn
 * box. Fifty updates after the click, the score change and whether the fruit is still on its
 * branch are printed, and the case counter moves on. While no fruit is targeted, a visible falling
 * item is double-clicked every 25 updates.
 */
#include <gtest/gtest.h>
#include <cstdio>
#include "GameRunSupport.h"
#include "platform/window/WindowMessages.h"
#include <cstdlib>
#include "StartPageSupport.h"
#include "game/FallingItems.h"
#include "game/GameScreen.h"
#include "game/HintDlg.h"
#include "game/MapScreen.h"
#include "game/PointerTarget.h"
#include "world/TFallItem.h"
#include "world/TFruit.h"
#include "world/TImg.h"
#include "world/TItemTree.h"
#include "world/TLevelMgr.h"
#include "world/TShape.h"
#include "world/TTree.h"
#include "world/TTreeShapes.h"
#include "game/MainMenuScreen.h"
namespace {
using LumoTest::ObservedGame;
// Gathers the fruit shapes under every tree item's trunk; the cast relies on collect_by_kind
// returning only shapes of kind kFruit.
std::vector<Lumo::tfruit*> Fruits(Lumo::GameScreen& s) {
  std::vector<Lumo::tfruit*> out;
  auto& w = s.GetLevelMgr()->GetWorld();
  for (int i = 0; i < w.get_tree_item_count(); ++i) {
    std::vector<Lumo::tshape*> f;
    Lumo::tshape::collect_by_kind(w.get_tree_item(i)->get_tree().get_trunk(), Lumo::tshape::kFruit, f);
    for (auto* x : f) out.push_back(static_cast<Lumo::tfruit*>(x));
  }
  return out;
}
// Maps a point given in a layer's coordinates to screen pixels through the level's current camera.
Lumo::LumoVector2 Scr(Lumo::GameScreen& s, Lumo::LumoVector2 p, int layer) {
  return s.GetLevelMgr()->LayerToScreen(s.GetLevelMgr()->GetCamera(), p, layer);
}
TEST(ZzFruitProbe, Clicks) {
  LumoTest::FreshHome home;
  home.AddPlayer("Ann");
  ObservedGame app;
  app.StartUp();
  LumoTest::GardenPlayer player(app);
  bool chose = false, asked = false;
  std::map<Lumo::tfruit*, int> steps;
  std::map<Lumo::tfruit*, int> since;
  Lumo::tfruit* target = nullptr; int clickAt = -1; int before = 0; int tstep = 0; int tcase=0;
  int checkAt = -1;
  int lastU = -1; int pendX=0,pendY=0,downAt=-1;
  // The run ends after 400000 steps or as soon as Step returns false.
  for (int i = 0; i < 400000 && app.Step(); ++i) {
    // The flags make each menu action happen once, even though the screen stays shown over several
    // steps.
    if (app.Shows(app.GetMainMenuScreen()) && !asked) { asked = true; app.OnMainMenuButton(0); }
    if (app.Shows(app.GetMapScreen()) && !chose) { chose = true; app.GetMapScreen()->SetChosenLevel(2); app.EndScreen(Lumo::GameApp::kMapScreen); }
    auto* s = app.GetGameScreen();
    if (!app.Shows(s)) continue;
    player.AnswerStartPageNotice();
    // The OK button is pressed only on every 25th update, so that one press is not sent on each
    // step while the page closes.
    if (LumoTest::OpenStartPage() != nullptr) { if (app.mUpdateCount % 25 == 0) player.PressStartPageOk(); continue; }
    if (app.FindDialog(Lumo::HintDlg::kDialogId) != nullptr) { if (app.mUpdateCount % 100 == 0) player.CloseHint(); continue; }
    // The probe stops once the level leaves state 0.
    if (s->GetLevelState() != 0) break;
    int u = app.mUpdateCount;
    // Step can return without the update count moving; skipping repeats keeps the bookkeeping and
    // the scheduled actions at one run per update.
    if (u == lastU) continue;
    lastU = u;
    for (auto* f : Fruits(*s)) {
      // An absent fruit is recorded as step -1, so a fruit that falls starts a new record with its
      // own time.
      int st = f->is_present() ? f->get_step() : -1;
      if (steps.count(f) == 0 || steps[f] != st) { steps[f] = st; since[f] = u; }
    }
    // Down and up are queued together at the point the pointer was moved to 20 updates earlier.
    if (downAt == u) { app.mInputQueue.Append({0, Lumo::Platform::Msg::LButtonDown, 0, Lumo::Platform::MakeLParam(pendX,pendY)}); app.mInputQueue.Append({0, Lumo::Platform::Msg::LButtonUp, 0, Lumo::Platform::MakeLParam(pendX,pendY)}); downAt=-1; }
    if (checkAt == u) {
      auto fr = Fruits(*s);
      // The pointer is looked up in the current fruit list before it is dereferenced.
      bool still = std::find(fr.begin(), fr.end(), target) != fr.end() && target->is_present();
      printf("case %d step %d: score %d -> %d, still on branch %d, held %p\n", tcase, tstep, before, s->GetStats().todayScore, still, (void*)s->GetHeldItem());
      target = nullptr; checkAt = -1; ++tcase;
    }
    if (clickAt == u && target) {
      Lumo::FRect box;
      Lumo::timg* img = target->get_drawable().get_current();
      // Without a drawn box there is nowhere to click, so the target is dropped and a new one is
      // chosen below.
      if (img && img->get_drawn_box(box)) {
        auto c = Scr(*s, Lumo::LumoVector2(box.x + box.width/2, box.y + box.height/2), s->GetLevelMgr()->GetDefaultLayerIdx());
        tstep = target->get_step();
        before = s->GetStats().todayScore;
        // With PROBE_SAME set, the click happens in this update; otherwise only the pointer moves
        // now.
        if (getenv("PROBE_SAME")) player.Click((int)c.x, (int)c.y); else { player.MoveTo((int)c.x,(int)c.y); pendX=(int)c.x; pendY=(int)c.y; downAt=u+20; }
        auto* pt = s->GetPointerTarget();
        printf("  click at %d,%d step %d drawscale %.2f pointer shape kind %d\n", (int)c.x, (int)c.y, tstep, target->get_draw_scale().x, pt && pt->shape ? pt->shape->get_kind() : -1);
        checkAt = u + 50;
      } else { target = nullptr; }
    }
    if (!target) {
      for (auto* f : Fruits(*s)) {
        // The wanted step cycles 0, 1, 2 with the case: case 4 looks for step 1. The difference
        // equals 5 for one update only, so each fruit is picked at that moment.
        if (steps[f] == tcase % 3 && u - since[f] == 5) { target = f; clickAt = u + 100; break; }
      }
    }
    if (!target && u % 25 == 0) {
      // plant leaves by double click
      for (auto* item : s->GetFallingItems()->GetItems()) {
        auto at = Scr(*s, item->get_world_position_2d(), item->get_layer());
        // The held item, faded items and items outside the band between y 40 and 400 are skipped;
        // only the first match is clicked.
        if (item != s->GetHeldItem() && item->get_alpha() > 0.5f && at.y > 40 && at.y < 400) { player.Click((int)at.x, (int)at.y, 2); break; }
      }
    }
  }
}
}
