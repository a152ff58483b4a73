/*
 * Invents a host delivery of single letters, collective letters and the papers they ask for, and
 * inserts it into three database tables. The options supply seed, shares, bounds, branches and
 * staff; a Builder created for each generation draws persons, addresses and units from fixed word
 * pools and turns them into rows. All draws come from one random sequence, so the order of the
 * calls is part of the result: one draw more or less changes everything after it. Letter rows and
 * paper rows are tied together by the letter name and the person key. Writing takes the finished
 * rows and inserts them in one transaction.
 */
#include "HostDataGenerator.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSet>

#include <numeric>
#include <random>

namespace kelmirad {

namespace {

// Written as customer key when a letter row has no customer of its own, and as address key in
// marker rows. It has the shape of a host timestamp, but its year 0001 lies below all year ranges
// drawn here, so no generated key can equal it.
const QString Marker = QStringLiteral("0001-01-01-00.00.00.020000");
const QString BankSite = QStringLiteral("www.sparkasse-musterstadt.de");

// The postcode is text because it may begin with a zero, as in "01067".
struct Place {
    const char *postcode;
    const char *city;
};

// Postcode and city are drawn as a pair, so they always fit each other.
const Place Places[] = {
    {"34117", "Kassel"},      {"34119", "Kassel"},         {"34225", "Baunatal"},   {"34233", "Fuldatal"},
    {"34246", "Vellmar"},     {"34253", "Lohfelden"},      {"37073", "Göttingen"},  {"36037", "Fulda"},
    {"35037", "Marburg"},     {"34497", "Korbach"},        {"37269", "Eschwege"},   {"34576", "Homberg (Efze)"},
    {"80331", "München"},     {"50667", "Köln"},           {"20095", "Hamburg"},    {"60311", "Frankfurt am Main"},
    {"01067", "Dresden"},     {"04109", "Leipzig"},        {"90402", "Nürnberg"},   {"70173", "Stuttgart"},
    {"99084", "Erfurt"},      {"97070", "Würzburg"},       {"48143", "Münster"},    {"66111", "Saarbrücken"},
    {"79098", "Freiburg im Breisgau"},
};

const char *const MaleNames[] = {"Jürgen", "Klaus",  "Thomas", "Björn",   "Sören",  "Jörg",  "Günther", "Uwe",
                                 "Matthias", "Stefan", "Hans-Peter", "Lars", "Torsten", "Rüdiger", "Frank", "Tobias"};
const char *const FemaleNames[] = {"Käthe",  "Ingrid", "Bärbel", "Sabine", "Anja",    "Monika", "Renate", "Andrea",
                                   "Ursula", "Gisela", "Dörte",  "Jördis", "Brigitte", "Gudrun", "Lotte", "Hannelore"};
const char *const Surnames[] = {"Müller",   "Schröder", "Köhler",  "Böhm",     "Krüger",    "Weiß",    "Groß",     "Schäfer",
                                "Fuchs",    "Meyer",    "Schmitz", "Jäger",    "Brückner",  "Lührs",   "Wächter",  "Hoffmann",
                                "Öztürk",   "Großmann", "Fußmann", "Kühn",     "Möller",    "Schütz",  "Nürnberger", "Hölzl",
                                "Dörfler",  "Sänger",   "Kämmerer", "Löffler", "Bäumer",    "Grün"};
// person() puts the surname in place of %1.
const char *const Trades[] = {"Bäckerei %1", "Autohaus %1", "%1 Bau", "%1 & Söhne", "%1 Immobilien", "Landmaschinen %1 Vertrieb",
                              "%1 Elektrotechnik", "Zimmerei %1", "Brauerei %1", "%1 & Partner Steuerberatungsgesellschaft"};
const char *const LegalForms[] = {"GmbH", "GmbH & Co. KG", "KG", "e.K.", "AG", "OHG"};
const char *const Streets[] = {"Hauptstraße",  "Bahnhofstraße",  "Lindenstraße",       "Goethestraße",     "Schillerstraße",
                               "Am Weinberg",  "Mühlenweg",      "Königsallee",        "Brüder-Grimm-Straße", "Fuldaer Straße",
                               "Wilhelmshöher Allee", "Frankfurter Straße", "Industriestraße", "Am Bürgerpark", "Kirchgasse",
                               "Schloßstraße", "Gartenstraße",   "Rosenweg",           "Erlenbruch",       "Zur Mühle"};
// papers() draws from these without repetition, so a letter can ask for at most the 20 names
// listed here.
const char *const Papers[] = {"Einkommensteuerbescheid 2023", "Einkommensteuererklärung 2023", "Gehaltsnachweise",
                              "Selbstauskunft",               "Vermögensaufstellung",          "Rentenbescheid",
                              "Mietverträge",                 "Objektunterlagen",              "Kontoauszüge Darlehenskonto",
                              "Jahresabschluss 2023",         "BWA 04/2024",                   "Summen- und Saldenliste",
                              "Grundbuchauszug",              "Nachweis über Eigenkapital",    "Bürgschaftserklärung",
                              "Handelsregisterauszug",        "Liquiditätsplanung 2024",       "Einnahmen-Überschuss-Rechnung 2023",
                              "Kreditübersicht anderer Banken", "Nachweis über Mieteinnahmen"};
const char *const KeyDates[] = {"31.12.2023", "31.12.2022", "30.04.2024", "31.05.2024", "30.06.2023", "31.03.2024"};
const char *const Purposes[] = {"Betriebsmittelkredit", "Baufinanzierung", "Kreditlinie", "Investitionskredit", "Kontokorrentkredit"};
const char *const Amounts[] = {"25.000,00 EUR", "80.000,00 EUR", "150.000,00 EUR", "250.000,00 EUR", "1.200.000,00 EUR"};

// A host line holds this many characters; longer company names are cut over two lines.
constexpr int LineWidth = 35;

// Deterministic everywhere: the engine's sequence is fixed by the standard, and values are
// drawn from it directly rather than through the library's distributions.
class Random {
public:
    // The same seed gives the same sequence, and with it the same delivery.
    explicit Random(quint32 seed) : m_engine(seed) {}
    // Both ends are included: between(1, 6) takes the remainder by 6, 0 to 5, and adds 1. The high
    // end must not be below the low one, as high = low - 1 would make the divisor zero.
    int between(int low, int high) { return low + int(m_engine() % quint32(high - low + 1)); }
    // The engine yields 0 to 4294967295, so p = 0 never holds and p = 1 always does. One value is
    // consumed whatever p is.
    bool chance(double p) { return double(m_engine()) < p * 4294967296.0; }
    template <size_t N>
    QString pick(const char *const (&items)[N])
    {
        return QString::fromUtf8(items[m_engine() % N]);
    }
    // The list must not be empty, as its size is the divisor. The result refers to an element of
    // the caller's list; units() keeps its address.
    template <class T>
    const T &pick(const QList<T> &items)
    {
        return items.at(int(m_engine() % quint32(items.size())));
    }
    const Place &place() { return Places[m_engine() % std::size(Places)]; }

private:
    std::mt19937 m_engine;
};

// A recipient or customer. The company flag decides how letterRow() builds the name line: name and
// extension for a company, otherwise title, first name and name.
struct Person {
    QString salutation;     // "Herrn", "Frau", "Firma", "Eheleute"
    QString title;
    QString firstName;
    QString name;
    QString extension;
    QString persNr;
    QString personenNr;
    QString letterSalutation1;
    QString letterSalutation2;
    bool company = false;
};

// The supplement is empty for most addresses; adressId is a key in host timestamp form.
struct Address {
    QString street;
    QString houseNumber;
    QString postcode;
    QString city;
    QString supplement;
    QString adressId;
};

// Points into the adviser and clerk lists of the options, which must outlive it and stay unchanged
// meanwhile.
struct Units {
    const HostAdviser *adviser;
    const HostAdviser *clerk;
    const HostAdviser *customerAdviser;
    const HostAdviser *customerClerk;
};

// Turns an empty text into a null of string type, so that the database receives NULL and not an
// empty string. Fields set without this helper are passed on as they are.
QVariant text(const QString &value)
{
    return value.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(value);
}

// The host writes some person keys with a blank between date and time and colons in the time.
QString blankColonForm(const QString &key)
{
    // The fixed positions rely on the zero-padded form from hostTimestamp():
    // "1960-05-04-10.20.30.123456" becomes "1960-05-04 10:20:30.123456". The dot before the
    // fraction stays.
    QString result = key;
    result[10] = QLatin1Char(' ');
    result[13] = QLatin1Char(':');
    result[16] = QLatin1Char(':');
    return result;
}

// Holds the state of one generation: the random sequence, the keys already given out and the last
// person number. A second build() on the same object would continue from that state and give other
// data, so generate() creates a new one each time.
class Builder {
public:
    explicit Builder(const HostDataOptions &options) : o(options), rnd(options.seed) {}

    HostData build();

private:
    QString hostTimestamp(int fromYear, int toYear);
    Person person(bool mayBeCompany);
    Person couple();
    Address address();
    Units units(bool collective);
    HostRow letterRow(const QString &briefName, const Person &recipient, const Address &address, const Person *customer,
                      const Units &units, const QStringList &papers);
    QStringList papers(const QString &briefName, const QString &persNr, QList<HostRow> &rows);
    HostRow markerRow(const QString &briefName, const Person &recipient);
    QList<int> groupSizes(int rows);

    // Only a reference: the options must live as long as the builder.
    const HostDataOptions &o;
    Random rnd;
    // Shared by person and address keys, so a key is unique across both kinds.
    QSet<QString> usedKeys;
    // Rises by 1 to 97 for each person, which keeps the numbers unique and ascending with gaps.
    // The values do not fit into 32 bits.
    qint64 lastPersonenNr = 4711000000LL;
};

// Draws a key of fixed width, four digits for the year and six for the fraction, and repeats until
// it finds one not used before. The year range is inclusive.
QString Builder::hostTimestamp(int fromYear, int toYear)
{
    // Days stop at 28, so every drawn date exists in every month. A repeated key costs seven
    // further draws and shifts the sequence, but does so equally on each run with the same seed.
    for (;;) {
        const QString key = QStringLiteral("%1-%2-%3-%4.%5.%6.%7")
                                .arg(rnd.between(fromYear, toYear), 4, 10, QLatin1Char('0'))
                                .arg(rnd.between(1, 12), 2, 10, QLatin1Char('0'))
                                .arg(rnd.between(1, 28), 2, 10, QLatin1Char('0'))
                                .arg(rnd.between(0, 23), 2, 10, QLatin1Char('0'))
                                .arg(rnd.between(0, 59), 2, 10, QLatin1Char('0'))
                                .arg(rnd.between(0, 59), 2, 10, QLatin1Char('0'))
                                .arg(rnd.between(0, 999999), 6, 10, QLatin1Char('0'));
        if (!usedKeys.contains(key)) {
            usedKeys.insert(key);
            return key;
        }
    }
}

// Draws a person with a new key and number; with mayBeCompany about one in five is a company. A
// company has no first name or title, and its surname goes into the trade name.
Person Builder::person(bool mayBeCompany)
{
    Person p;
    p.persNr = hostTimestamp(1935, 2004);
    lastPersonenNr += rnd.between(1, 97);
    p.personenNr = QString::number(lastPersonenNr);
    const QString surname = rnd.pick(Surnames);
    // When no company is allowed the second operand is not evaluated and consumes no draw.
    if (mayBeCompany && rnd.chance(0.2)) {
        p.company = true;
        p.salutation = QStringLiteral("Firma");
        p.name = rnd.pick(Trades).arg(surname);
        p.extension = rnd.pick(LegalForms);
        p.letterSalutation1 = QStringLiteral("Sehr geehrte Damen und Herren,");
        return p;
    }
    const bool male = rnd.chance(0.5);
    p.salutation = male ? QStringLiteral("Herrn") : QStringLiteral("Frau");
    p.firstName = male ? rnd.pick(MaleNames) : rnd.pick(FemaleNames);
    p.name = surname;
    // 1 to 3 gives "Prof. Dr.", 4 to 15 "Dr.", the rest no title: 3, 12 and 85 percent.
    const int title = rnd.between(1, 100);
    if (title <= 3)
        p.title = QStringLiteral("Prof. Dr.");
    else if (title <= 15)
        p.title = QStringLiteral("Dr.");
    // Without this choice an untitled person would get two blanks in the letter salutation.
    const QString titled = p.title.isEmpty() ? p.name : p.title + QLatin1Char(' ') + p.name;
    p.letterSalutation1 = (male ? QStringLiteral("Sehr geehrter Herr ") : QStringLiteral("Sehr geehrte Frau ")) + titled + QLatin1Char(',');
    return p;
}

// Takes key, number and surname from an ordinary person and replaces first name and salutations.
// The title is dropped because the entry now names two people.
Person Builder::couple()
{
    Person p = person(false);
    p.salutation = QStringLiteral("Eheleute");
    p.title.clear();
    // Drawn in a statement of its own: the operands of + may be evaluated in either order, and two
    // draws in one expression could then swap between compilers.
    const QString husband = rnd.pick(MaleNames);
    p.firstName = husband + QStringLiteral(" und ") + rnd.pick(FemaleNames);
    p.letterSalutation1 = QStringLiteral("Sehr geehrte Frau ") + p.name + QLatin1Char(',');
    // Starts in lower case because it continues the first salutation line, which ends with a
    // comma.
    p.letterSalutation2 = QStringLiteral("sehr geehrter Herr ") + p.name + QLatin1Char(',');
    return p;
}

// About one address in ten gets the house number suffix "a", and one in twenty a "c/o" supplement.
Address Builder::address()
{
    Address a;
    a.street = rnd.pick(Streets);
    a.houseNumber = QString::number(rnd.between(1, 250));
    if (rnd.chance(0.1))
        a.houseNumber += QLatin1Char('a');
    const Place &place = rnd.place();
    a.postcode = QString::fromLatin1(place.postcode);
    a.city = QString::fromUtf8(place.city);
    if (rnd.chance(0.05)) {
        // Again a separate statement, to fix which of the two names is drawn first.
        const QString firstName = rnd.pick(FemaleNames);
        a.supplement = QStringLiteral("c/o ") + firstName + QLatin1Char(' ') + rnd.pick(Surnames);
    }
    a.adressId = hostTimestamp(1998, 2024);
    return a;
}

// Picks who looks after the recipient and who looks after the customer of a row. For single
// letters both are the same, and no draws are spent on deciding it.
Units Builder::units(bool collective)
{
    Units u;
    u.adviser = &rnd.pick(o.advisers);
    u.clerk = &rnd.pick(o.clerks);
    // In a collective letter a customer may be looked after by another adviser or clerk.
    u.customerAdviser = collective && rnd.chance(0.3) ? &rnd.pick(o.advisers) : u.adviser;
    // The second pick may hit the same clerk again: with the three default clerks 0.2 times 2/3
    // leaves about 13 percent of the rows with a different one.
    u.customerClerk = collective && rnd.chance(0.2) ? &rnd.pick(o.clerks) : u.clerk;
    return u;
}

// Builds one complete letter row. Every column is set in every row, with null where there is
// nothing to say, because insertRows() takes the column list from the first row and adds the
// values by position. A null customer means the row has no customer of its own.
HostRow Builder::letterRow(const QString &briefName, const Person &recipient, const Address &address, const Person *customer,
                           const Units &units, const QStringList &papers)
{
    // Six address lines, of which the last two stay empty here.
    QStringList lines(6);
    // Empty parts leave double or leading blanks after the join; simplified() removes them.
    const QString nameLine = recipient.company
                                 ? recipient.name + QLatin1Char(' ') + recipient.extension
                                 : QStringList{recipient.title, recipient.firstName, recipient.name}.join(QLatin1Char(' ')).simplified();
    // "Müller & Partner Steuerberatungsgesellschaft GmbH" has 49 characters: the first line takes
    // 34 and a hyphen, the second the remaining 15. The supplement then has no address line and
    // appears only in EMPF_POST_ERG_1.
    if (nameLine.size() > LineWidth) {
        lines[0] = nameLine.left(LineWidth - 1) + QLatin1Char('-');
        lines[1] = nameLine.mid(LineWidth - 1);
    } else {
        lines[0] = nameLine;
        lines[1] = address.supplement;
    }
    lines[2] = address.street + QLatin1Char(' ') + address.houseNumber;
    lines[3] = address.postcode + QLatin1Char(' ') + address.city;

    HostRow row;
    row.set(QStringLiteral("BRIEF_NAME"), briefName);
    // The letter row carries midnight of the letter date, while the paper rows carry a time on the
    // same day.
    row.set(QStringLiteral("BRIEF_DATUM"), o.letterDate.startOfDay());
    // One decision for both columns, so purpose and amount are either both filled or both null.
    const bool purpose = rnd.chance(0.15);
    row.set(QStringLiteral("ZUSATZINFO"), text(purpose ? rnd.pick(Purposes) : QString()));
    row.set(QStringLiteral("ZUSATZWERT"), text(purpose ? rnd.pick(Amounts) : QString()));
    row.set(QStringLiteral("EMPF_PERS_NR"), recipient.persNr);
    row.set(QStringLiteral("EMPF_PERSONEN_NR"), recipient.personenNr);
    row.set(QStringLiteral("EMPF_ADRESS_ID"), address.adressId);
    row.set(QStringLiteral("ANREDE"), recipient.salutation);
    row.set(QStringLiteral("TITEL"), text(recipient.title));
    row.set(QStringLiteral("EMPF_VORNAME"), text(recipient.firstName));
    row.set(QStringLiteral("NAME"), recipient.name);
    row.set(QStringLiteral("EMPF_NAMENSERW"), text(recipient.extension));
    // The column numbers run from 2 to 7.
    for (int i = 0; i < lines.size(); ++i)
        row.set(QStringLiteral("ANSCHRIFT_ZEILE_%1").arg(i + 2), text(lines[i]));
    row.set(QStringLiteral("BRIEFANREDE_1"), recipient.letterSalutation1);
    row.set(QStringLiteral("BRIEFANREDE_2"), text(recipient.letterSalutation2));
    // Zero-padded to seven digits: 42 becomes "V-0000042".
    row.set(QStringLiteral("VERBUNDNR"), text(rnd.chance(0.3) ? QStringLiteral("V-%1").arg(rnd.between(1, 99999), 7, 10, QLatin1Char('0')) : QString()));
    row.set(QStringLiteral("SORTIERUNG1"), address.postcode);
    row.set(QStringLiteral("SORTIERUNG2"), recipient.name);
    row.set(QStringLiteral("SORTIERUNG3"), text(QString()));
    row.set(QStringLiteral("EMPF_STRASSE"), address.street);
    row.set(QStringLiteral("EMPF_HAUS_NR"), address.houseNumber);
    row.set(QStringLiteral("EMPF_PLZ"), address.postcode);
    row.set(QStringLiteral("EMPF_ORT"), address.city);
    row.set(QStringLiteral("EMPF_LAND"), QStringLiteral("Deutschland"));
    row.set(QStringLiteral("EMPF_POST_ERG_1"), text(address.supplement));

    // The options decide what stands before the customer columns.
    const QString &p = o.kundePrefix;
    // Without a customer the key is the marker, not null, while the other customer columns are
    // null.
    row.set(p + QStringLiteral("KUNDE_PERS_NR"), customer ? customer->persNr : Marker);
    row.set(p + QStringLiteral("KUNDE_ANREDE"), text(customer ? customer->salutation : QString()));
    row.set(p + QStringLiteral("KUNDE_TITEL"), text(customer ? customer->title : QString()));
    row.set(p + QStringLiteral("KUNDE_VORNAME"), text(customer ? customer->firstName : QString()));
    row.set(p + QStringLiteral("KUNDE_NAME"), text(customer ? customer->name : QString()));
    row.set(p + QStringLiteral("KUNDE_NAMENSER"), text(customer ? customer->extension : QString()));
    row.set(p + QStringLiteral("KUNDE_PERSONEN_NR"), text(customer ? customer->personenNr : QString()));

    // The prefix tells whose unit it is. "SB_" is also used by setPerson below; the column names
    // behind it differ, so neither overwrites the other.
    const auto setUnit = [&](const QString &prefix, const HostAdviser &unit) {
        row.set(prefix + QStringLiteral("GST"), unit.gst);
        row.set(prefix + QStringLiteral("SC"), unit.sc);
        row.set(prefix + QStringLiteral("BP"), unit.bp);
    };
    setUnit(QStringLiteral("EMPF_"), *units.adviser);
    setUnit(QStringLiteral("SB_"), *units.clerk);
    setUnit(QStringLiteral("KD_"), *units.customerAdviser);
    setUnit(QStringLiteral("KD_SB_"), *units.customerClerk);

    const auto setPerson = [&](const QString &prefix, const HostAdviser &a) {
        row.set(prefix + QStringLiteral("Vorname"), a.firstName);
        row.set(prefix + QStringLiteral("Name"), a.name);
        row.set(prefix + QStringLiteral("Titel"), text(a.title));
        row.set(prefix + QStringLiteral("Anrede"), a.salutation);
        row.set(prefix + QStringLiteral("Kopfstelle"), a.department);
        row.set(prefix + QStringLiteral("Servicecenter"), a.serviceCentre);
        row.set(prefix + QStringLiteral("Telefon"), a.phone);
        row.set(prefix + QStringLiteral("Telefax"), a.fax);
        row.set(prefix + QStringLiteral("E_Mail"), a.mail);
        row.set(prefix + QStringLiteral("Online"), BankSite);
        row.set(prefix + QStringLiteral("Funktion"), a.function);
    };
    setPerson(QStringLiteral("Ber_"), *units.adviser);
    setPerson(QStringLiteral("SB_"), *units.clerk);

    // Starts with the first branch, which remains when no branch has the adviser's number; the
    // list must therefore not be empty.
    const HostBranch *branch = &o.branches.first();
    for (const HostBranch &b : o.branches)
        if (b.gst == units.adviser->gst)
            branch = &b;
    row.set(QStringLiteral("GST_Bezeichnung_lang"), branch->nameLong);
    row.set(QStringLiteral("GST_Bezeichnung_kurz"), branch->nameShort);
    row.set(QStringLiteral("GST_Strasse"), branch->street);
    row.set(QStringLiteral("GST_Haus_Nr"), branch->houseNumber);
    row.set(QStringLiteral("GST_Postleitzahl"), branch->postcode);
    row.set(QStringLiteral("GST_Ort"), branch->city);
    row.set(QStringLiteral("GST_Telefon"), branch->phone);
    row.set(QStringLiteral("GST_Fax"), branch->fax);
    row.set(QStringLiteral("GST_E_Mail"), branch->mail);
    row.set(QStringLiteral("GST_Online"), BankSite);

    // value() gives an empty text beyond the end of the list, so with three papers UNTERLAGE_01 to
    // UNTERLAGE_03 are filled and the other sixteen are null.
    for (int i = 0; i < 19; ++i)
        row.set(QStringLiteral("UNTERLAGE_%1").arg(i + 1, 2, 10, QLatin1Char('0')), text(papers.value(i)));
    return row;
}

// Draws the papers of one letter row, appends their rows to the given list and returns the names,
// which letterRow() puts into its UNTERLAGE columns.
QStringList Builder::papers(const QString &briefName, const QString &persNr, QList<HostRow> &rows)
{
    QStringList names;
    const int count = rnd.between(o.minPapers, o.maxPapers);
    // Draws again on a repeated name, so the loop ends only if the count does not exceed the
    // number of different paper names.
    while (names.size() < count) {
        const QString name = rnd.pick(Papers);
        if (!names.contains(name))
            names << name;
    }
    // Appends one paper row. Padding, when drawn, goes on both the letter name and the person key,
    // so a reader has to trim them before matching them with the letter row.
    const auto paperRow = [&](const QString &name, const QString &keyDate, const QString &flag) {
        const bool padded = rnd.chance(o.paddedShare);
        const QString padding = padded ? QStringLiteral("   ") : QString();
        HostRow row;
        row.set(QStringLiteral("IDV_BRIEF_NAME"), briefName + padding);
        // A share of the keys is written with blank and colons, so the same person can appear in
        // two spellings.
        row.set(QStringLiteral("PERS_NR"), (rnd.chance(o.blankColonShare) ? blankColonForm(persNr) : persNr) + padding);
        row.set(QStringLiteral("UTLG_NAME"), name);
        row.set(QStringLiteral("UTLG_STICHTAG"), keyDate);
        row.set(QStringLiteral("UTLG_ANFD_AKT_KZ"), flag);
        // The host's batch writes the creation time; only the day identifies the letter.
        const int hour = rnd.between(5, 7);
        // Hour and minute are drawn beforehand because the order in which function arguments are
        // evaluated is not fixed; only the second is drawn inside the call.
        const int minute = rnd.between(0, 59);
        row.set(QStringLiteral("BRIEF_ERSTELL_DAT"), QDateTime(o.letterDate, QTime(hour, minute, rnd.between(0, 59))));
        rows << row;
    };
    for (const QString &name : names) {
        const QString keyDate = rnd.chance(o.currentWordShare) ? QStringLiteral("aktuell") : rnd.pick(KeyDates);
        paperRow(name, keyDate, rnd.chance(o.currentShare) ? QStringLiteral("J") : QStringLiteral("N"));
        // Adds a second row for the same paper with its own key date and the flag "J". The name is
        // still returned once, so there can be more paper rows than names in the letter row.
        if (rnd.chance(o.repeatedCurrentShare))
            paperRow(name, rnd.pick(KeyDates), QStringLiteral("J"));
    }
    return names;
}

// Builds a row that is no letter. It keeps the recipient's keys, has the marker as address key and
// as customer key, and names no papers.
HostRow Builder::markerRow(const QString &briefName, const Person &recipient)
{
    Address nowhere = address();
    nowhere.adressId = Marker;
    const Units letterUnits = units(false);
    // Named for what it is, so that nobody who looks at the sample delivery misses a letter.
    Person named = recipient;
    // With the flag cleared, letterRow() builds the name line from the name alone; the extension
    // then shows only in its own column.
    named.company = false;
    named.salutation.clear();
    named.title.clear();
    named.firstName.clear();
    named.name = QString::fromUtf8(MarkerRowName);
    named.extension = QStringLiteral("(Adresskennung des Hosts: kein Brief)");
    return letterRow(briefName, named, nowhere, nullptr, letterUnits, {});
}

// Sizes of the collective letters that share the rows, each within the bounds; rows too few for
// another letter are left over.
QList<int> Builder::groupSizes(int rows)
{
    QList<int> sizes;
    int left = rows;
    // minCustomers must be at least 1, otherwise the loop would not end once no rows are left.
    while (left >= o.minCustomers) {
        int size = rnd.between(o.minCustomers, qMin(o.maxCustomers, left));
        const int rest = left - size;
        // Avoids a remainder too small for a letter. With bounds 3 and 5 and 7 rows, a draw of 5
        // would leave 2, so the size becomes 7 - 3 = 4 and the next letter gets 3. With bounds 4
        // and 5 and 6 rows neither way works: one letter of 4 is made and 2 rows are left over.
        if (rest > 0 && rest < o.minCustomers) {
            if (left <= o.maxCustomers)
                size = left;
            else if (left - o.minCustomers >= o.minCustomers)
                size = left - o.minCustomers;
        }
        sizes << size;
        left -= size;
    }
    return sizes;
}

// Splits the requested rows into collective and single ones, makes the single rows first and then
// the groups, and counts the real letters.
HostData Builder::build()
{
    HostData data;
    const int collectiveRows = qRound(o.rows * o.collectiveShare);
    // For 1000 rows, a collective share of 0.3 and a marker share of 0.1 this gives 300 collective
    // rows, 30 of them markers, and 270 to divide into letters.
    int collectiveMarkers = qRound(collectiveRows * o.markerShare);
    const QList<int> sizes = groupSizes(collectiveRows - collectiveMarkers);
    // Collective markers need a group to sit in; without one their rows become single rows.
    if (sizes.isEmpty())
        collectiveMarkers = 0;
    // Takes up whatever the groups left over, so the total stays at the requested number of rows.
    const int singleRows = o.rows - std::accumulate(sizes.begin(), sizes.end(), 0) - collectiveMarkers;
    const int singleMarkers = qRound(singleRows * o.markerShare);

    for (int i = 0; i < singleRows; ++i) {
        const QString briefName = rnd.pick(o.singleTemplates);
        const Person recipient = person(true);
        // The markers come first among the single rows. They get no paper rows.
        if (i < singleMarkers) {
            data.einzel << markerRow(briefName, recipient);
            continue;
        }
        const Address where = address();
        const bool ownCustomer = rnd.chance(o.ownCustomerShare);
        const Person customer = ownCustomer ? person(true) : Person();
        // The papers carry the key of the row's own customer when it has one, otherwise that of
        // the recipient.
        const QStringList names = papers(briefName, ownCustomer ? customer.persNr : recipient.persNr, data.unterlagen);
        const Units letterUnits = units(false);
        data.einzel << letterRow(briefName, recipient, where, ownCustomer ? &customer : nullptr, letterUnits, names);
    }

    QList<QList<HostRow>> groups;
    QList<Person> recipients;
    for (int size : sizes) {
        const QString briefName = rnd.pick(o.collectiveTemplates);
        const int kind = rnd.between(1, 100);
        // 40 percent persons, 25 percent couples and 35 percent companies. Companies are found by
        // drawing until one comes, five tries on average; the discarded persons leave gaps in the
        // numbers.
        const Person recipient = kind <= 40 ? person(false) : kind <= 65 ? couple() : [&] {
            Person firm = person(true);
            while (!firm.company)
                firm = person(true);
            return firm;
        }();
        // Drawn once per group: all rows of a collective letter share recipient and address, while
        // customer, papers and units are drawn for each row.
        const Address where = address();
        QList<HostRow> group;
        for (int c = 0; c < size; ++c) {
            const Person customer = person(true);
            const QStringList names = papers(briefName, customer.persNr, data.unterlagen);
            const Units letterUnits = units(true);
            group << letterRow(briefName, recipient, where, &customer, letterUnits, names);
        }
        groups << group;
        recipients << recipient;
    }
    // Rows that are no letter sit among the rows of a recipient that has letters.
    for (int m = 0; m < collectiveMarkers && !groups.isEmpty(); ++m) {
        const int g = rnd.between(0, int(groups.size()) - 1);
        // Takes the letter name of the group's first row and its recipient, and goes behind the
        // group's customer rows.
        groups[g] << markerRow(groups[g].first().text(QStringLiteral("BRIEF_NAME")), recipients[g]);
    }
    for (const QList<HostRow> &group : groups)
        data.sammel << group;
    // A collective letter counts once however many customers it has; markers do not count.
    data.letters = singleRows - singleMarkers + int(sizes.size());
    return data;
}

// The table name becomes part of the SQL text, as a name cannot be bound as a parameter. Only a
// plain identifier passes; one with a schema such as "dbo.Name" does not.
bool isTableName(const QString &name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(name).hasMatch();
}

void insertRows(Database &db, const QString &table, const QList<HostRow> &rows)
{
    if (rows.isEmpty())
        return;
    if (!isTableName(table) || !db.hasTable(table))
        throw DatabaseError(QStringLiteral("Die Tabelle \"%1\" gibt es in der Hostdatenbank nicht.").arg(table));
    // The first row speaks for all: the others must have the same columns in the same order, since
    // only their values are read below.
    const QStringList columns = rows.first().columns();
    const TableInfo &info = db.tableInfo(table);
    // Checked before the first insert, so the error can name the column.
    for (const QString &column : columns)
        if (info.indexOf(column) < 0)
            throw DatabaseError(QStringLiteral("In der Tabelle \"%1\" fehlt die Spalte \"%2\".").arg(table, column));

    // Several rows per statement: one round trip to the server carries many of them.
    const int perStatement = qBound(1, 8000 / int(columns.size()), 100);
    // The batch size is 8000 divided by the number of columns, kept between 1 and 100. The 100
    // columns of a letter row give 80 rows per statement; the 6 of a paper row give the upper
    // limit of 100.
    const QString head = QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + columns.join(QStringLiteral(", ")) + QStringLiteral(") VALUES ");
    const QString tuple = QLatin1Char('(') + QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", ")) + QLatin1Char(')');
    // The last batch may be smaller: 200 letter rows go out as 80, 80 and 40. The number of tuples
    // follows the count, so placeholders and parameters match.
    for (int first = 0; first < rows.size(); first += perStatement) {
        const int count = qMin(perStatement, int(rows.size()) - first);
        QVariantList params;
        params.reserve(count * columns.size());
        for (int i = first; i < first + count; ++i)
            params << rows[i].values();
        db.execPrepared(head + QStringList(count, tuple).join(QStringLiteral(", ")), params);
    }
}

} // namespace

// Finds the column without regard to case. An existing one gets the new value but keeps its place
// and first spelling; a new one goes to the end, so the columns stand in the order in which they
// were first set.
void HostRow::set(const QString &column, const QVariant &value)
{
    const QString key = column.toLower();
    const auto it = m_index.constFind(key);
    if (it != m_index.constEnd()) {
        m_values[it.value()] = value;
        return;
    }
    // Must come before the append: the size at this moment is the position the new column will
    // get.
    m_index.insert(key, int(m_columns.size()));
    m_columns << column;
    m_values << value;
}

// An unknown column gives an invalid QVariant, not an error.
QVariant HostRow::value(const QString &column) const
{
    const auto it = m_index.constFind(column.toLower());
    return it == m_index.constEnd() ? QVariant() : m_values.at(it.value());
}

// Fills in the default branches, advisers and clerks. Each adviser's first number is one of the
// branch numbers, which letterRow() uses to find the branch.
HostDataOptions::HostDataOptions()
{
    const auto branch = [](int gst, const char *nameLong, const char *nameShort, const char *street, const char *number,
                           const char *postcode, const char *city, const char *phone, const char *mail) {
        // The fax number is the phone number up to its first hyphen with "-999" behind it, so the
        // phone texts need a hyphen in that place.
        return HostBranch{gst, QString::fromUtf8(nameLong), QString::fromUtf8(nameShort), QString::fromUtf8(street), QString::fromUtf8(number),
                          QString::fromUtf8(postcode), QString::fromUtf8(city), QString::fromUtf8(phone),
                          QString::fromUtf8(phone).section(QLatin1Char('-'), 0, 0) + QStringLiteral("-999"), QString::fromUtf8(mail)};
    };
    branches = {branch(101, "Geschäftsstelle Königsplatz", "GS Königsplatz", "Königsplatz", "12", "34117", "Kassel", "0561 7004-0",
                       "koenigsplatz@sparkasse-musterstadt.de"),
                branch(102, "Geschäftsstelle Wilhelmshöhe", "GS Wilhelmshöhe", "Wilhelmshöher Allee", "301", "34131", "Kassel",
                       "0561 7005-0", "wilhelmshoehe@sparkasse-musterstadt.de"),
                branch(103, "Geschäftsstelle Baunatal", "GS Baunatal", "Marktplatz", "2", "34225", "Baunatal", "0561 7006-0",
                       "baunatal@sparkasse-musterstadt.de"),
                branch(205, "Firmenkundencenter Nord", "FKC Nord", "Friedrich-Ebert-Straße", "88", "34119", "Kassel", "0561 7008-0",
                       "fkc-nord@sparkasse-musterstadt.de")};

    const auto person = [](int gst, int sc, int bp, const char *salutation, const char *title, const char *firstName, const char *name,
                           const char *department, const char *centre, const char *phone, const char *mail, const char *function) {
        return HostAdviser{gst,
                           sc,
                           bp,
                           QString::fromUtf8(salutation),
                           QString::fromUtf8(title),
                           QString::fromUtf8(firstName),
                           QString::fromUtf8(name),
                           QString::fromUtf8(department),
                           QString::fromUtf8(centre),
                           QString::fromUtf8(phone),
                           QString::fromUtf8(phone).section(QLatin1Char('-'), 0, 0) + QStringLiteral("-1199"),
                           QString::fromUtf8(mail),
                           QString::fromUtf8(function)};
    };
    advisers = {
        person(101, 1, 1, "Herr", "", "Jürgen", "Krüger", "Privatkunden", "Beratungscenter Königsplatz", "0561 7004-1101",
               "juergen.krueger@sparkasse-musterstadt.de", "Privatkundenberater"),
        person(101, 1, 2, "Frau", "", "Anja", "Schäfer", "Privatkunden", "Beratungscenter Königsplatz", "0561 7004-1102",
               "anja.schaefer@sparkasse-musterstadt.de", "Privatkundenberaterin"),
        person(101, 2, 1, "Herr", "", "Sören", "Bäumer", "Vermögensberatung", "Beratungscenter Königsplatz", "0561 7004-1201",
               "soeren.baeumer@sparkasse-musterstadt.de", "Vermögensberater"),
        person(102, 1, 1, "Frau", "", "Dörte", "Köhler", "Privatkunden", "Beratungscenter Wilhelmshöhe", "0561 7005-1101",
               "doerte.koehler@sparkasse-musterstadt.de", "Privatkundenberaterin"),
        person(102, 1, 2, "Herr", "", "Björn", "Lührs", "Privatkunden", "Beratungscenter Wilhelmshöhe", "0561 7005-1102",
               "bjoern.luehrs@sparkasse-musterstadt.de", "Privatkundenberater"),
        person(103, 1, 1, "Frau", "", "Gudrun", "Nürnberger", "Privatkunden", "Beratungscenter Baunatal", "0561 7006-1101",
               "gudrun.nuernberger@sparkasse-musterstadt.de", "Privatkundenberaterin"),
        person(205, 1, 1, "Herr", "Dr.", "Matthias", "Weiß", "Firmenkunden", "Firmenkundencenter Nord", "0561 7008-1201",
               "matthias.weiss@sparkasse-musterstadt.de", "Firmenkundenberater"),
        person(205, 1, 2, "Frau", "", "Jördis", "Großmann", "Firmenkunden", "Firmenkundencenter Nord", "0561 7008-1202",
               "joerdis.grossmann@sparkasse-musterstadt.de", "Firmenkundenberaterin"),
    };
    // Clerks have 0 as their second number; their first number is written to the row but does not
    // choose the branch.
    clerks = {
        person(101, 0, 1, "Frau", "", "Sabine", "Hoffmann", "Marktfolge Kredit", "Kreditservice", "0561 7004-1001",
               "sabine.hoffmann@sparkasse-musterstadt.de", "Sachbearbeiterin Kreditservice"),
        person(101, 0, 2, "Herr", "", "Deniz", "Öztürk", "Marktfolge Kredit", "Kreditservice", "0561 7004-1002",
               "deniz.oeztuerk@sparkasse-musterstadt.de", "Sachbearbeiter Kreditservice"),
        person(205, 0, 1, "Frau", "", "Bärbel", "Schütz", "Marktfolge Firmenkunden", "Kreditservice Firmenkunden", "0561 7008-1001",
               "baerbel.schuetz@sparkasse-musterstadt.de", "Sachbearbeiterin Firmenkredit"),
    };
}

HostDataGenerator::HostDataGenerator(HostDataOptions options) : m_options(std::move(options)) {}

// Starts from the seed on every call, so repeated calls return the same data.
HostData HostDataGenerator::generate() const
{
    return Builder(m_options).build();
}

// Adds the rows to what the tables already hold. The commit comes after all three inserts, so an
// exception from any of them leaves before it is reached.
void HostDataGenerator::write(Database &db, const HostData &data) const
{
    Transaction unit(db);
    insertRows(db, m_options.tableEinzel, data.einzel);
    insertRows(db, m_options.tableSammel, data.sammel);
    insertRows(db, m_options.tableUnterlagen, data.unterlagen);
    unit.commit();
}

} // namespace kelmirad
