#include "tables_json.h"

#include "innings/outcome_tables.h"

#include <string_view>
#include <utility>

namespace sim {

namespace {

using namespace innings;

std::string_view ballName(Ball ball) {
    switch (ball) {
    case Ball::Dot:
        return "Dot";
    case Ball::Extra:
        return "Extra";
    case Ball::One:
        return "One";
    case Ball::Two:
        return "Two";
    case Ball::Three:
        return "Three";
    case Ball::Four:
        return "Four";
    case Ball::Six:
        return "Six";
    case Ball::Appeal:
        return "Appeal";
    }
    return "?";
}

class Json {
public:
    Json& raw(std::string_view s) {
        out_.append(s);
        return *this;
    }
    Json& number(int v) { return raw(std::to_string(v)); }
    Json& string(std::string_view s) {
        out_.push_back('"');
        for (const char c : s) {
            if (c == '"' || c == '\\') {
                out_.push_back('\\');
            }
            out_.push_back(c);
        }
        out_.push_back('"');
        return *this;
    }
    Json& key(std::string_view name) {
        string(name);
        return raw(":");
    }
    // Opens a table's object and its list of rows.
    void table(std::string_view name, std::string_view kind, int n) {
        raw(tables_++ == 0 ? "{" : ",{").key("name").string(name);
        raw(",").key("kind").string(kind).raw(",").key("n").number(n).raw(",").key("rows").raw("[");
        rows_ = 0;
    }
    // Opens a row; the caller adds its own keys after these and closes it with endRow().
    Json& row(int low, int high, std::string_view outcome) {
        raw(rows_++ == 0 ? "{" : ",{").key("low").number(low).raw(",").key("high").number(high);
        return raw(",").key("outcome").string(outcome);
    }
    void endRow() { raw("}"); }
    void endTable() { raw("]}"); }
    [[nodiscard]] std::string take() { return std::move(out_); }

private:
    std::string out_;
    int tables_ = 0;
    int rows_ = 0;
};

void ballTable(Json& json, std::string_view name, const BallTable& table) {
    json.table(name, "ball", table.n);
    for (const BallRange& r : table.rows) {
        if (r.low <= r.high) { // the openers' table pads its last row with an empty range
            json.row(r.low, r.high, ballName(r.ball)).endRow();
        }
    }
    json.endTable();
}

} // namespace

std::string tablesJson() {
    Json json;
    json.raw("{").key("tables").raw("[");
    ballTable(json, "randomvar", kRandomvar);
    ballTable(json, "randomvar2", kRandomvar2);
    ballTable(json, "randomvar3", kRandomvar3);
    ballTable(json, "randomvar4", kRandomvar4);

    json.table("dotball", "commentary", kDotBallN);
    int low = 1;
    for (const Commentary& r : kDotBall) {
        json.row(low, r.high, r.text).endRow();
        low = r.high + 1;
    }
    json.endTable();

    json.table("extraball", "extra", kExtraN);
    low = 1;
    for (const ExtraRow& r : kExtras) {
        json.row(low, r.high, r.text).raw(",").key("runs").number(r.runs);
        json.raw(",").key("field").string(fieldName(r.count));
        json.raw(",").key("changesStrike").raw(r.changesStrike ? "true" : "false").endRow();
        low = r.high + 1;
    }
    json.endTable();

    json.table("appeal2", "verdict", kVerdictN);
    json.row(1, kNotOutHigh, texts::notOut).endRow();
    json.row(kDroppedDraw, kDroppedDraw, texts::dropped).endRow();
    json.row(kDroppedDraw + 1, kVerdictN, "Out").endRow();
    json.endTable();

    json.table("definate2", "dismissal", kDismissalN);
    low = 1;
    for (const Dismissal& r : kDismissals) {
        json.row(low, r.high, r.howout).raw(",").key("shout").string(r.shout).endRow();
        low = r.high + 1;
    }
    json.endTable();
    json.raw("]}\n");
    return json.take();
}

} // namespace sim
