// The lighting window's record, light-set stores, commands and solution checking.
#include <QPushButton>
#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/stat.h>

#include "brivo_fixture.h"
#include "full_cover.h"
#include "lighting/brivo_coverage.h"
#include "stores/store_file.h"
#include "stores/task_texts.h"

using shell::IDNO;
using shell::IDYES;

namespace {

// An open lattice point that the set does not hold.
TLightPos freePoint(const TPlan& Plan, const std::vector<TLightPos>& Set) {
    for (int32_t x = 0; x <= Plan.Width(); ++x)
        for (int32_t y = 0; y <= Plan.Height(); ++y)
            if (Plan.IsOpen(x, y) &&
                std::find(Set.begin(), Set.end(), TLightPos{x, y}) == Set.end())
                return {x, y};
    return {-1, -1};
}

bool transparent(const TBitmap32& B) {
    for (int y = 0; y < B.Height(); ++y)
        for (int x = 0; x < B.Width(); ++x)
            if (B.Pixel(x, y) != 0) return false;
    return true;
}

} // namespace

TEST_P(BrivoVariantTest, FewerLightsMakeANewRecordAndATieKeepsTheOldOne) {
    const auto& full = FullCoverLights(variant);
    std::vector<TLightPos> more = full;
    more.push_back(freePoint(shippedPlan(variant), full));
    writeUserLights("Brivo.sav", more);
    TfrmBrivo& f = startBrivo();
    EXPECT_EQ(f.FRecord, int(more.size()));
    EXPECT_EQ(storedLights(dataFile("Brivo.rec")), more);
    EXPECT_EQ(storedString(dataFile("Brivo.rec"), "/Certificate/line"),
              certificate(int(more.size())));

    const auto file = home.cwd() / "full.qor-Brivo";
    writeLights(file, full);
    script.button(IDYES).file(file.string());
    f.btLoadClick();
    EXPECT_EQ(lights(), full);
    EXPECT_EQ(f.FRecord, int(full.size()));
    EXPECT_EQ(f.lbRecord->text(), QString::number(full.size()));
    EXPECT_EQ(storedLights(dataFile("Brivo.rec")), full);
    EXPECT_EQ(storedString(dataFile("Brivo.rec"), "/Certificate/line"),
              certificate(int(full.size())));
    EXPECT_EQ(storedString(dataFile("Brivo.rec"), "/Certificate/lines"), "1");

    // As many lights in another order: the record and its stored order stay.
    std::vector<TLightPos> reversed(full.rbegin(), full.rend());
    writeLights(file, reversed);
    script.button(IDYES).file(file.string());
    f.btLoadClick();
    EXPECT_EQ(lights(), reversed);
    EXPECT_EQ(f.FRecord, int(full.size()));
    EXPECT_EQ(storedLights(dataFile("Brivo.rec")), full);
    // The work in memory follows every command; its file at the end.
    EXPECT_EQ(GetAutosaveStore()->ReadInteger("x", -1, 0), reversed[0].X);
}

TEST_P(BrivoVariantTest, WholeFloorRecordStoreAtStartIsRewrittenAndCertified) {
    const auto& full = FullCoverLights(variant);
    writeUserLights("Brivo.rec", full);
    ASSERT_EQ(storedString(dataFile("Brivo.rec"), "/Certificate/line"), "<none>");
    TfrmBrivo& f = startBrivo();
    EXPECT_EQ(f.FRecord, int(full.size()));
    EXPECT_EQ(lights(), full); // no autosaved work: the record's lights stay on the plan
    EXPECT_EQ(storedString(dataFile("Brivo.rec"), "/Certificate/line"),
              certificate(int(full.size())));
    EXPECT_EQ(storedString(dataFile("Brivo.rec"), "/etc/level"), std::to_string(variant));
}

TEST_F(BrivoTest, RecordStoreThatDoesNotLightEverythingIsNoRecord) {
    const auto& full = FullCoverLights(1);
    writeUserLights("Brivo.rec", {full[0], full[1]});
    writeUserLights("Brivo.sav", {full[2]});
    TfrmBrivo& f = startBrivo();
    EXPECT_EQ(f.FRecord, -1);
    EXPECT_EQ(f.lbRecord->text(), "-");
    EXPECT_EQ(lights(), std::vector<TLightPos>{full[2]});
    EXPECT_EQ(storedString(dataFile("Brivo.rec"), "/Certificate/line"), "<none>");
}

TEST_F(BrivoTest, SavingAShorterSetLeavesTheOldEntriesBehindTheCount) {
    const auto& full = FullCoverLights(1);
    const auto file = home.cwd() / "five.qor-Brivo";
    writeLights(file, {full[0], full[1], full[2], full[3], full[4]});
    writeUserLights("Brivo.sav", {full[5], full[6], full[7]});
    TfrmBrivo& f = startBrivo();
    script.file(file.string());
    f.btSaveClick();
    EXPECT_EQ(storedString(file, "vertices"), "3");
    EXPECT_EQ(storedString(file, "x#3"), std::to_string(full[3].X));
    EXPECT_EQ(storedString(file, "y#4"), std::to_string(full[4].Y));
    EXPECT_EQ(storedString(file, "/etc/level"), "1");
    EXPECT_EQ(storedLights(file), (std::vector<TLightPos>{full[5], full[6], full[7]}));
    EXPECT_TRUE(uiseam::shown(uiseam::Kind::MessageBox).empty());
}

TEST_F(BrivoTest, StoredCountsDecideWhetherThePlanChanges) {
    const auto& full = FullCoverLights(1);
    const std::vector<TLightPos> before = {full[0], full[1]};
    writeUserLights("Brivo.sav", before);
    TfrmBrivo& f = startBrivo();
    struct Case {
        std::optional<int32_t> count; // none: no "vertices" at all
        size_t lights;
    };
    for (Case c : {Case{0, 0}, {-4, 0}, {-1, 2}, {std::nullopt, 2}}) {
        f.LoadSolution(GetAutosaveStore()); // the two lights again
        const auto file = home.cwd() / "case.qor-Brivo";
        std::filesystem::remove(file);
        TIniNameValueTree store(file.string());
        if (c.count) store.WriteInteger("vertices", *c.count, 0);
        store.WriteInteger("x", full[3].X, 0);
        store.WriteInteger("y", full[3].Y, 0);
        f.LoadSolution(&store);
        EXPECT_EQ(f.FLights.size(), c.lights) << (c.count ? *c.count : 999);
        EXPECT_EQ(f.lbPoints->text(), QString::number(c.lights));
    }
    // A count of two with one entry: the second light reads as (0, 0), which no light may
    // take (its four cells lie outside the map or are walls), so it is left out.
    TIniNameValueTree store((home.cwd() / "short.qor-Brivo").string());
    WriteLightSet(store, {full[3]});
    store.WriteInteger("vertices", 2, 0);
    f.LoadSolution(&store);
    EXPECT_EQ(lights(), std::vector<TLightPos>{full[3]});
}

TEST_F(BrivoTest, LoadingSkipsEntriesNoLightMayTakeAndStopsAtTheLatticeSize) {
    const auto& full = FullCoverLights(1);
    // Outside the field, blocked, or already taken: skipped; the rest keep their order.
    writeUserLights(
        "Brivo.sav",
        {{-1, 5}, full[0], {61, 0}, {5, 41}, {0, 0}, full[1], full[0], {60, 40}, full[2]});
    TfrmBrivo& f = startBrivo();
    EXPECT_EQ(lights(), (std::vector<TLightPos>{full[0], full[1], full[2]}));
    for (const auto& l : f.FLights)
        EXPECT_FALSE(shippedPlan(1).IsBlocked(l->FGridX, l->FGridY));

    // A corrupt count ends at the number of lattice points: the call returns, the plan holds
    // what the entries gave.
    TIniNameValueTree store((home.cwd() / "huge.qor-Brivo").string());
    WriteLightSet(store, {full[3], full[4]});
    store.WriteInteger("vertices", 2147483647, 0);
    f.LoadSolution(&store);
    EXPECT_EQ(lights(), (std::vector<TLightPos>{full[3], full[4]}));
}

// Every way that replaces the lights drops the hover and the drag of the lights it destroys,
// so no later mouse event reaches a freed light.
TEST_F(BrivoTest, ReplacingTheLightsDropsHoverAndDragReferences) {
    const auto& full = FullCoverLights(1);
    writeUserLights("Brivo.rec", full);
    const auto file = home.cwd() / "two.qor-Brivo";
    writeLights(file, {full[3], full[4]});
    struct Case {
        const char* name;
        std::function<void(TfrmBrivo&)> replace;
    };
    const std::vector<Case> cases = {
        {"clear",
         [&](TfrmBrivo& f) {
             script.button(IDYES);
             f.btClearClick();
         }},
        {"load",
         [&](TfrmBrivo& f) {
             script.button(IDYES).file(file.string());
             f.btLoadClick();
         }},
        {"record",
         [&](TfrmBrivo& f) {
             script.button(IDYES);
             f.btShowRecordClick();
         }},
        {"evaluate",
         [&](TfrmBrivo& f) {
             TIniNameValueTree solution(file.string(), TIniNameValueTree::Access::ReadOnly);
             TIniNameValueTree result((home.cwd() / "result.ini").string());
             std::string error;
             f.EvaluateSolution(&solution, &result, error);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeUserLights("Brivo.sav", {full[0], full[1], full[2]});
        TfrmBrivo& f = startBrivo();
        // The mouse state as a hover over one light and a drag of another leave it.
        TLight* hovered = f.FLights[0].get();
        f.FHoverLight = hovered;
        f.FHoverX = hovered->FGridX;
        f.FHoverY = hovered->FGridY;
        hovered->SetSprite(f.FSpriteList->Bitmap(SpriteHighlighted));
        hovered->ShowRegionOutline();
        f.FDragLight = f.FLights[1].get();
        TLight::SetLit(f.FDragLight, false);
        c.replace(f);
        EXPECT_EQ(f.FHoverLight, nullptr);
        EXPECT_EQ(f.FDragLight, nullptr);
        EXPECT_EQ(f.FHoverX, -1);
        EXPECT_EQ(f.FHoverY, -1);
        EXPECT_TRUE(transparent(*f.FOverlayLayer->Bitmap()));
        EXPECT_FALSE(f.FPreviewLight->FLayer->Visible());
        form.reset();
        ShutdownTask();
    }
}

TEST_F(BrivoTest, ANewLightUnderTheMouseOutlivesClearingAndTheMarkerHides) {
    writeUserLights("Brivo.sav", {FullCoverLights(1)[0]});
    TfrmBrivo& f = startBrivo();
    // A new light in the hand, the preview marker on a free point.
    f.FNewLight = std::make_unique<TLight>();
    f.FDragLight = f.FNewLight.get();
    f.FHoverX = 20;
    f.FHoverY = 20;
    f.FPreviewLight->SetGridPos(20, 20);
    f.FPreviewLight->SetVisible(true);
    script.button(IDYES);
    f.btClearClick();
    EXPECT_TRUE(f.FLights.empty());
    EXPECT_EQ(f.FDragLight, f.FNewLight.get());
    EXPECT_EQ(f.FHoverX, -1);
    EXPECT_FALSE(f.FPreviewLight->FLayer->Visible());
}

TEST_F(BrivoTest, CommandsAskAndFollowTheAnswer) {
    const auto& full = FullCoverLights(1);
    writeUserLights("Brivo.sav", {full[0], full[1]});
    TfrmBrivo& f = startBrivo();
    const std::string clearText = qortext::lookup(GetTaskLocalization(), "dialogs/clear");

    // Clearing, answered No and then Yes (through the menu item, question included).
    script.button(IDNO);
    f.N2->trigger();
    EXPECT_EQ(f.FLights.size(), 2u);
    script.button(IDYES);
    f.N2->trigger();
    EXPECT_TRUE(f.FLights.empty());
    EXPECT_EQ(GetAutosaveStore()->ReadInteger("vertices", -1, 0), 0);
    auto boxes = uiseam::shown(uiseam::Kind::MessageBox);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, clearText);
    EXPECT_EQ(boxes[0].caption, utf8ToCp("Подтверждение"));
    EXPECT_EQ(boxes[0].flags & shell::MB_TYPEMASK, shell::MB_YESNO);

    // Loading asks the same question; No shows no dialog, a cancelled dialog changes nothing.
    const auto file = home.cwd() / "two.qor-Brivo";
    writeLights(file, {full[2], full[3]});
    script.button(IDNO);
    f.N4->trigger();
    script.button(IDYES).cancel();
    f.btLoad->click();
    EXPECT_TRUE(f.FLights.empty());
    EXPECT_EQ(uiseam::shown(uiseam::Kind::OpenDialog).size(), 1u);
    EXPECT_EQ(uiseam::shown(uiseam::Kind::MessageBox).back().text, clearText);
    script.button(IDYES).file(file.string());
    f.btLoadClick();
    EXPECT_EQ(lights(), (std::vector<TLightPos>{full[2], full[3]}));
    EXPECT_EQ(GetAutosaveStore()->ReadInteger("vertices", -1, 0), 2);

    // A save that cannot be written says so in an error box.
    script.file((home.cwd() / "no-such-folder" / "a.qor-Brivo").string());
    f.N5->trigger();
    const auto error = uiseam::shown(uiseam::Kind::MessageBox).back();
    EXPECT_EQ(error.text, qortext::lookup(GetTaskLocalization(), "dialogs/savingFailed"));
    EXPECT_EQ(error.caption, utf8ToCp("Ошибка"));
    EXPECT_EQ(error.flags & shell::MB_ICONMASK, shell::MB_ICONERROR);

    // Going to the record without one keeps the lights; with one it puts the record's there.
    script.button(IDYES);
    f.btShowRecord->click();
    EXPECT_EQ(lights(), (std::vector<TLightPos>{full[2], full[3]}));
    EXPECT_EQ(uiseam::shown(uiseam::Kind::MessageBox).back().text,
              qortext::lookup(GetTaskLocalization(), "dialogs/gotoRecord"));
    writeLights(file, full);
    script.button(IDYES).file(file.string());
    f.btLoadClick();
    script.button(IDYES).file(file.string());
    writeLights(file, {full[0]});
    f.btLoadClick();
    script.button(IDNO);
    f.btShowRecordClick();
    EXPECT_EQ(lights(), std::vector<TLightPos>{full[0]});
    script.button(IDYES);
    f.btShowRecordClick();
    EXPECT_EQ(lights(), full);

    // Help texts on request, counted; exit closes the window.
    f.N8->trigger();
    f.N9->trigger();
    EXPECT_EQ(helpShown, 3); // the statement at the start, then both on request
    f.N7->trigger();
    QCoreApplication::processEvents();
    EXPECT_FALSE(f.isVisible());
}

// A chosen file that the program cannot take as a store is not written, and the player reads
// so as of a failed write; the file stays as it was. A cancelled dialog says nothing.
TEST_F(BrivoTest, ASaveOntoAFileThatCannotBeAStoreSaysSoAndLeavesTheFile) {
    namespace fs = std::filesystem;
    writeUserLights("Brivo.sav", {FullCoverLights(1)[0]});
    TfrmBrivo& f = startBrivo();
    script.cancel();
    f.btSaveClick();
    EXPECT_EQ(uiseam::shown(uiseam::Kind::SaveDialog).size(), 1u);
    EXPECT_TRUE(uiseam::shown(uiseam::Kind::MessageBox).empty());

    const std::string head = "[/]\nvertices=1\nx=3\ny=5\n";
    const struct {
        const char* name;
        std::function<void(const fs::path&)> make;
    } cases[] = {
        {"pipe", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }},
        {"unreadable", [](const fs::path& p) { qortest::makeUnreadable(p); }},
        {"too large",
         [&](const fs::path& p) {
             std::ofstream(p, std::ios::binary) << head;
             fs::resize_file(p, storefile::MaxBytes + 1); // sparse: no 64 MiB written
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path dir = home.cwd() / "files";
        fs::remove_all(dir);
        fs::create_directory(dir);
        const fs::path file = dir / "s.qor-Brivo";
        c.make(file);
        const fs::file_status before = fs::symlink_status(file);
        const auto sizeBefore = fs::is_regular_file(before) ? fs::file_size(file) : 0;
        const auto timeBefore = fs::last_write_time(file);
        const size_t shownBefore = uiseam::shown(uiseam::Kind::MessageBox).size();

        script.file(file.string());
        f.btSaveClick();
        const auto boxes = uiseam::shown(uiseam::Kind::MessageBox);
        ASSERT_EQ(boxes.size(), shownBefore + 1);
        EXPECT_EQ(boxes.back().text,
                  qortext::lookup(GetTaskLocalization(), "dialogs/savingFailed"));
        EXPECT_EQ(boxes.back().caption, utf8ToCp("Ошибка"));
        EXPECT_EQ(boxes.back().flags & shell::MB_ICONMASK, shell::MB_ICONERROR);

        EXPECT_EQ(fs::symlink_status(file).type(), before.type());
        EXPECT_EQ(fs::last_write_time(file), timeBefore);
        if (fs::is_regular_file(before)) {
            EXPECT_EQ(fs::file_size(file), sizeBefore);
            std::ifstream in(file, std::ios::binary);
            std::string start(head.size(), '\0');
            in.read(start.data(), std::streamsize(start.size()));
            EXPECT_EQ(start, head);
        }
        EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
    }
}

// A new record that does not reach its file is told in the record's own words, not those of a
// solution file: the record stays in memory and is written at the end.
TEST_P(BrivoVariantTest, ANewRecordThatCannotBeStoredIsToldAsARecord) {
    const auto& full = FullCoverLights(variant);
    TfrmBrivo& f = startBrivo();
    const auto file = home.cwd() / "full.qor-Brivo";
    writeLights(file, full);
    {
        const storefile::InjectedFaultsReset faultsEnd;
        storefile::injectedFaults().temporaryFile = ENOSPC;
        script.button(IDYES).file(file.string());
        f.btLoadClick();
    }
    EXPECT_EQ(f.FRecord, int(full.size()));
    const auto boxes = uiseam::shown(uiseam::Kind::MessageBox);
    ASSERT_EQ(boxes.size(), 2u); // the question, then the failure
    const std::string recordText = qortext::lookup(GetTaskLocalization(), "dialogs/recordNotSaved");
    EXPECT_EQ(boxes[1].text, recordText);
    EXPECT_NE(recordText, qortext::lookup(GetTaskLocalization(), "dialogs/savingFailed"));
    EXPECT_EQ(recordText, utf8ToCp("Не удалось сохранить рекорд в файл. Программа попробует ещё "
                                   "раз при выходе."));
    EXPECT_EQ(boxes[1].caption, utf8ToCp("Ошибка"));
    EXPECT_EQ(boxes[1].flags & shell::MB_ICONMASK, shell::MB_ICONERROR);
    EXPECT_NE(storedLights(dataFile("Brivo.rec")), full);

    form.reset();
    ShutdownTask();
    EXPECT_EQ(storedLights(dataFile("Brivo.rec")), full);
}

TEST_P(BrivoVariantTest, SolutionsAreScoredByTheirLightsAndCompared) {
    const auto& full = FullCoverLights(variant);
    TfrmBrivo& f = startBrivo();
    const auto solutionFile = home.cwd() / "solution.qor-Brivo";
    auto evaluate = [&](std::string& error) {
        TIniNameValueTree solution(solutionFile.string(), TIniNameValueTree::Access::ReadOnly);
        auto result = std::make_unique<TIniNameValueTree>((home.cwd() / "result.ini").string());
        f.EvaluateSolution(&solution, result.get(), error);
        return result;
    };

    writeLights(solutionFile, {full[0], full[1]});
    std::string error = "x";
    auto partial = evaluate(error);
    EXPECT_EQ(error, "");
    EXPECT_EQ(partial->ReadString("lights", "<none>", 0), "");
    EXPECT_EQ(f.FRecord, -1);
    EXPECT_EQ(storedString(dataFile("Brivo.rec"), "/Certificate/line"), "-");

    writeLights(solutionFile, full);
    error = "x";
    auto whole = evaluate(error);
    EXPECT_EQ(error, "");
    EXPECT_EQ(whole->ReadInteger("lights", -1, 0), int(full.size()));
    EXPECT_EQ(f.FRecord, int(full.size()));
    EXPECT_EQ(storedLights(dataFile("Brivo.rec")), full);
    EXPECT_EQ(storedString(dataFile("Brivo.rec"), "/Certificate/line"),
              certificate(int(full.size())));

    // Fewer lights is better; a result without a number ranks below any number.
    auto resultOf = [&](const char* name, std::optional<int> lights) {
        auto r = std::make_unique<TIniNameValueTree>((home.cwd() / name).string());
        if (lights)
            r->WriteInteger("lights", *lights, 0);
        else
            r->WriteString("lights", "", 0);
        return r;
    };
    auto r12 = resultOf("r12", 12), r14 = resultOf("r14", 14), r12b = resultOf("r12b", 12);
    auto none = resultOf("none", std::nullopt);
    EXPECT_EQ(f.CompareResults(r12.get(), r14.get()), 1);
    EXPECT_EQ(f.CompareResults(r14.get(), r12.get()), -1);
    EXPECT_EQ(f.CompareResults(r12.get(), r12b.get()), 0);
    EXPECT_EQ(f.CompareResults(none.get(), r14.get()), -1);
    EXPECT_EQ(f.CompareResults(r14.get(), none.get()), 1);
    EXPECT_EQ(f.CompareResults(none.get(), partial.get()), 0);
    EXPECT_EQ(f.CompareResults(nullptr, r14.get()), -1);
    EXPECT_EQ(f.CompareResults(r14.get(), nullptr), 1);
}

TEST_F(BrivoTest, ASolutionWithoutACountKeepsThePlan) {
    const auto& full = FullCoverLights(1);
    writeUserLights("Brivo.sav", {full[0]});
    TfrmBrivo& f = startBrivo();
    TIniNameValueTree solution((home.cwd() / "empty.qor-Brivo").string());
    TIniNameValueTree result((home.cwd() / "result.ini").string());
    std::string error;
    f.EvaluateSolution(&solution, &result, error);
    EXPECT_EQ(lights(), std::vector<TLightPos>{full[0]});
    EXPECT_EQ(result.ReadString("lights", "<none>", 0), "");
    EXPECT_EQ(error, "");
}
