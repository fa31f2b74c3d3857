#include "tables_json.h"

#include "innings/outcome_tables.h"
#include "json_writer.h"

#include <string_view>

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

// Writes the tables' objects and their rows with the commas between them.
class TableWriter {
public:
    explicit TableWriter(JsonWriter& json) : json_(json) {}

    // Opens a table's object and its list of rows.
    void table(std::string_view name, std::string_view kind, int n) {
        json_.raw(tables_++ == 0 ? "{" : ",{").key("name").string(name);
        json_.raw(",").key("kind").string(kind).raw(",").key("n").integer(n);
        json_.raw(",").key("rows").raw("[");
        rows_ = 0;
    }
    // Opens a row; the caller adds its own keys after these and closes it with endRow().
    JsonWriter& row(int low, int high, std::string_view outcome) {
        json_.raw(rows_++ == 0 ? "{" : ",{").key("low").integer(low);
        json_.raw(",").key("high").integer(high);
        return json_.raw(",").key("outcome").string(outcome);
    }
    void endRow() { json_.raw("}"); }
    void endTable() { json_.raw("]}"); }

private:
    JsonWriter& json_;
    int tables_ = 0;
    int rows_ = 0;
};

void ballTable(TableWriter& tables, std::string_view name, const BallTable& table) {
    tables.table(name, "ball", table.n);
    for (const BallRange& r : table.rows) {
        tables.row(r.low, r.high, ballName(r.ball));
        tables.endRow();
    }
    tables.endTable();
}

} // namespace

void writeTables(std::FILE* out) {
    JsonWriter writer(out);
    writer.raw("{").key("tables").raw("[");
    TableWriter tables(writer);
    ballTable(tables, "randomvar", kRandomvar);
    ballTable(tables, "randomvar2", kRandomvar2);
    ballTable(tables, "randomvar3", kRandomvar3);
    ballTable(tables, "randomvar4", kRandomvar4);

    tables.table("dotball", "commentary", kDotBallN);
    int low = 1;
    for (const Commentary& r : kDotBall) {
        tables.row(low, r.high, r.text).raw(",").key("said").string(r.said);
        tables.endRow();
        low = r.high + 1;
    }
    tables.endTable();

    tables.table("extraball", "extra", kExtraN);
    low = 1;
    for (const ExtraRow& r : kExtras) {
        tables.row(low, r.high, r.text).raw(",").key("said").string(r.said);
        writer.raw(",").key("runs").integer(r.runs);
        writer.raw(",").key("field").string(fieldName(r.count));
        writer.raw(",").key("changesStrike").boolean(r.changesStrike);
        tables.endRow();
        low = r.high + 1;
    }
    tables.endTable();

    tables.table("appeal2", "verdict", kVerdictN);
    low = 1;
    for (const VerdictRow& r : kVerdicts) {
        // Out is shown and said as its mode of dismissal.
        if (r.verdict == Verdict::Out) {
            tables.row(low, r.high, "Out");
        } else {
            tables.row(low, r.high, r.text).raw(",").key("said").string(r.said);
        }
        tables.endRow();
        low = r.high + 1;
    }
    tables.endTable();

    tables.table("definate2", "dismissal", kDismissalN);
    low = 1;
    for (const Dismissal& r : kDismissals) {
        tables.row(low, r.high, r.howout).raw(",").key("shout").string(r.shout);
        writer.raw(",").key("said").string(r.said);
        tables.endRow();
        low = r.high + 1;
    }
    tables.endTable();
    writer.raw("]}");
    writer.endLine();
}

} // namespace sim
