// A started lighting window of either variant on a fresh home with the real texts, and helpers
// to prepare its stores and read its lights.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/task_window_fixture.h"
#include "lighting/BrivoForm.h"
#include "lighting/brivo_lightset.h"
#include "shell/codepage.h"

class BrivoTest : public TaskWindowTest<TfrmBrivo> {
protected:
    explicit BrivoTest(int Variant = 1) : TaskWindowTest(setupOf(Variant)), variant(Variant) {}

    static TaskWindowSetup setupOf(int Variant) {
        const std::string level = std::to_string(Variant);
        return {{"QOR-2009-" + level + ".loc", "Brivo-" + level + ".loc"}, "QOR-2009-" + level};
    }
    const TVariant& table() const { return variant == 2 ? Variant2 : Variant1; }

    // Starts the window as the program does, its statement pending as at program start.
    TfrmBrivo& startBrivo() {
        ShowStatementOnFirstShow = true;
        return start(table());
    }
    QWidget* view() const override { return form->imgField; }

    // Writes a light set into a store file; Count overrides the "vertices" written.
    void writeLights(const std::filesystem::path& Path, const std::vector<TLightPos>& Lights,
                     std::optional<int32_t> Count = std::nullopt) const {
        std::filesystem::create_directories(Path.parent_path());
        TIniNameValueTree store(Path.string());
        WriteLightSet(store, Lights);
        if (Count) store.WriteInteger("vertices", *Count, 0);
        store.Flush();
    }
    // The same into one of the per-user stores (".sav", ".rec") before the window starts.
    void writeUserLights(const std::string& Name, const std::vector<TLightPos>& Lights,
                         std::optional<int32_t> Count = std::nullopt) const {
        writeLights(dataFile(Name), Lights, Count);
    }

    // The window's lights, in list order.
    std::vector<TLightPos> lights() const {
        std::vector<TLightPos> out;
        for (const auto& l : form->FLights)
            out.push_back({l->FGridX, l->FGridY});
        return out;
    }
    // The light set a store file holds, read as the program reads it (nothing skipped for a
    // field this large).
    std::vector<TLightPos> storedLights(const std::filesystem::path& Path) const {
        TIniNameValueTree store(Path.string(), TIniNameValueTree::Access::ReadOnly);
        return ReadLightSet(store, 1000, 1000, {}).Lights;
    }
    std::string storedString(const std::filesystem::path& Path, const std::string& Key) const {
        TIniNameValueTree store(Path.string(), TIniNameValueTree::Access::ReadOnly);
        return store.ReadString(Key, "<none>", 0);
    }

    static std::string utf8ToCp(const char* s) { return cp1251::fromQString(QString::fromUtf8(s)); }
    // The certificate line of a record, in the variant's texts.
    std::string certificate(int Record) const {
        return utf8ToCp(variant == 1 ? "Число ламп: " : "Ламп, план 2: ") + std::to_string(Record);
    }

    int variant;
};

// For the tests that run once for each variant.
class BrivoVariantTest : public BrivoTest, public ::testing::WithParamInterface<int> {
protected:
    BrivoVariantTest() : BrivoTest(GetParam()) {}
};
