// The tree picture: every element found again where it is drawn, the lines of the forks where the layout puts
// them, a clipped paint equal to the whole picture, and document images that fit the page.

#include "TreeFixture.h"
#include "components/EventTreePicture.h"
#include "core/Formats.h"
#include "gui/Helpers.h"

#include <QPainter>
#include <QTest>

using namespace zarnel;
using namespace testing;

Q_DECLARE_METATYPE(zarnel::TreeElement)

namespace {

// A full binary tree of the given depth: 2^depth outcomes.
EventTree binaryTree(int depth)
{
    EventTree t;
    t.name = QStringLiteral("Разгерметизация");
    t.frequency = 1e-3;
    std::function<void(std::vector<TreeBranch>&, int)> grow = [&](std::vector<TreeBranch>& branches, int level) {
        for (const char* name : {"да", "нет"}) {
            TreeBranch b;
            b.name = QString::fromUtf8(name);
            b.probability = 0.5;
            if (level < depth)
                grow(b.branches, level + 1);
            branches.push_back(b);
        }
    };
    grow(t.branches, 1);
    return t;
}

int darkPixels(const QImage& image, const QRect& area)
{
    int n = 0;
    for (int y = std::max(0, area.top()); y <= std::min(image.height() - 1, area.bottom()); ++y)
        for (int x = std::max(0, area.left()); x <= std::min(image.width() - 1, area.right()); ++x)
            n += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
    return n;
}

} // namespace

class tst_EventTreePicture : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { SetRussianLocale(); }

    void elementsAreFoundWhereTheyAreDrawn_data()
    {
        QTest::addColumn<TreeElement>("element");
        QTest::newRow("event name") << TreeElement{TreeElement::EventName, {}, 0};
        QTest::newRow("event frequency") << TreeElement{TreeElement::EventFrequency, {}, 0};
        QTest::newRow("question 2") << TreeElement{TreeElement::Question, {}, 2};
        QTest::newRow("branch name") << TreeElement{TreeElement::BranchName, kDelayed, 0};
        QTest::newRow("probability") << TreeElement{TreeElement::BranchProbability, kFlashFire, 0};
        QTest::newRow("outcome") << TreeElement{TreeElement::Outcome, kNoIgnition, 0};
    }

    void elementsAreFoundWhereTheyAreDrawn()
    {
        QFETCH(TreeElement, element);
        const EventTreePicture picture(exampleTree(1, 2, 3), TreePictureOptions{true, element, {}});
        const QRectF rect = picture.rectOf(element);
        QVERIFY(!rect.isNull());
        QVERIFY(QRectF(QPointF(0, 0), picture.size()).contains(rect));
        QCOMPARE(picture.elementAt(rect.center()), element);
        // The selected element is drawn highlighted.
        const QImage image = picture.image(1);
        QCOMPARE(QColor(image.pixel(rect.topLeft().toPoint() + QPoint(1, 1))), QColor(255, 236, 160));
    }

    void forksWhereTheOutcomesAre()
    {
        const EventTree tree = exampleTree(1, 2, 3);
        const EventTreePicture picture(tree);
        const QImage image = picture.image(1);
        // Each outcome's row holds its frequency as text, and the rows go down in the outcomes' order.
        double lastY = 0;
        for (const TreeOutcome& o : TreeOutcomes(tree)) {
            const QRectF cell = picture.rectOf(TreeElement{TreeElement::Outcome, o.path, 0});
            QVERIFY(cell.center().y() > lastY);
            lastY = cell.center().y();
            QVERIFY(darkPixels(image, cell.toRect()) > 20);
        }
        // The line of a branch runs between its name and its probability.
        const QRectF name = picture.rectOf(TreeElement{TreeElement::BranchName, kExplosion, 0});
        const QRectF probability = picture.rectOf(TreeElement{TreeElement::BranchProbability, kExplosion, 0});
        QVERIFY(name.bottom() < probability.top());
        const int lineY = qRound((name.bottom() + probability.top()) / 2);
        QVERIFY(darkPixels(image, QRect(qRound(name.left()), lineY - 1, qRound(name.width()), 3)) > name.width() / 2);
        QVERIFY(picture.elementAt(QPointF(-5, -5)).kind == TreeElement::None);
    }

    void clippedPaintIsThePictureItself()
    {
        const EventTreePicture picture(binaryTree(5));
        const QImage whole = picture.image(1);
        QImage part(whole.size(), QImage::Format_RGB32);
        part.fill(Qt::white);
        const QRect clip(40, 300, 260, 200);
        {
            QPainter p(&part);
            p.setClipRect(clip);
            picture.paint(p);
        }
        QCOMPARE(part.copy(clip), whole.copy(clip));
    }

    void documentImagesFitThePage()
    {
        const auto printed = [](const QImage& image) {
            return QSizeF(image.width() * 72.0 / (image.dotsPerMeterX() * 0.0254),
                          image.height() * 72.0 / (image.dotsPerMeterY() * 0.0254));
        };
        // A small tree at its natural size, shrunk to the page's width.
        const EventTreePicture small(exampleTree(1, 2, 3));
        const QVector<QImage> one = small.documentImages(425.2, 600, 300);
        QCOMPARE(one.size(), 1);
        QVERIFY(std::fabs(printed(one.first()).width() - std::min(425.2, small.size().width() * 0.75)) < 1);
        // A tree of 32 outcomes shrinks to the page's height while its text stays legible.
        const EventTreePicture medium(binaryTree(5));
        const QVector<QImage> shrunk = medium.documentImages(425.2, 600, 300);
        QCOMPARE(shrunk.size(), 1);
        QVERIFY(std::fabs(printed(shrunk.first()).height() - 600) < 1);
        // One of 256 outcomes goes on over parts of a page each, every outcome row in one of them, whole.
        const EventTreePicture large(binaryTree(8));
        const QVector<QImage> parts = large.documentImages(425.2, 600, 300);
        QVERIFY(parts.size() > 3);
        double height = 0;
        for (const QImage& part : parts) {
            QVERIFY(printed(part).height() <= 600 + 1);
            QVERIFY(printed(part).width() <= 425.2 + 1);
            height += printed(part).height();
        }
        const double factor = printed(parts.first()).width() / (large.size().width() * 0.75);
        QVERIFY2(factor >= 0.55, qPrintable(QString::number(factor)));
        // The headers come again on every part; the rest adds up to the whole picture.
        QVERIFY(height > large.size().height() * 0.75 * factor);
        if (qEnvironmentVariableIsSet("ZARNEL_TREE_PNG")) {
            small.image(2).save(qEnvironmentVariable("ZARNEL_TREE_PNG"));
            parts[1].save(qEnvironmentVariable("ZARNEL_TREE_PNG") + QStringLiteral(".part.png"));
        }
    }
};

QTEST_MAIN(tst_EventTreePicture)
#include "tst_EventTreePicture.moc"
