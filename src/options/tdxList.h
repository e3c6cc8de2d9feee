#pragma once
// Doubly linked list whose nodes come from blocks of a fixed number of nodes; freed nodes
// are reused before a new block is taken, and an emptied list gives all its blocks back.
// Callers walk the list directly: m_pHead, then each node's m_pNext, reading m_data.
#include <wx/object.h>

#include <cstddef>
#include <memory>
#include <new>
#include <utility>

template <typename TYPE, typename ARG_TYPE = const TYPE&>
class tdxList : public wxObject {
public:
    struct Node {
        Node* m_pNext;
        Node* m_pPrev;
        union {
            TYPE m_data; // live only while the node is linked
        };
        Node() {}
        ~Node() {}
    };
    // Header word of a block: the block allocated before it. The block's nodes follow it.
    struct Block {
        Block* m_pPrev;
    };

    explicit tdxList(int nBlockSize = 10) : m_nBlockSize(nBlockSize < 1 ? 1 : nBlockSize) {}
    ~tdxList() override { RemoveAll(); }
    tdxList(const tdxList&) = delete;
    tdxList& operator=(const tdxList&) = delete;

    Node* AddHead(ARG_TYPE newElement)
    {
        Node* pNode = NewNode(nullptr, m_pHead);
        pNode->m_data = newElement;
        if (m_pHead)
            m_pHead->m_pPrev = pNode;
        else
            m_pTail = pNode;
        m_pHead = pNode;
        return pNode;
    }

    Node* AddTail(ARG_TYPE newElement)
    {
        Node* pNode = NewNode(m_pTail, nullptr);
        pNode->m_data = newElement;
        if (m_pTail)
            m_pTail->m_pNext = pNode;
        else
            m_pHead = pNode;
        m_pTail = pNode;
        return pNode;
    }

    // A null position inserts at the head.
    Node* InsertBefore(Node* pPosition, ARG_TYPE newElement)
    {
        if (!pPosition)
            return AddHead(newElement);
        Node* pNode = NewNode(pPosition->m_pPrev, pPosition);
        pNode->m_data = newElement;
        if (pPosition->m_pPrev)
            pPosition->m_pPrev->m_pNext = pNode;
        else
            m_pHead = pNode;
        pPosition->m_pPrev = pNode;
        return pNode;
    }

    // On an empty list both give a default element and change nothing.
    TYPE RemoveHead() { return TakeOut(m_pHead); }
    TYPE RemoveTail() { return TakeOut(m_pTail); }

    void RemoveAt(Node* pPosition)
    {
        if (!pPosition)
            return;
        if (pPosition == m_pHead)
            m_pHead = pPosition->m_pNext;
        else
            pPosition->m_pPrev->m_pNext = pPosition->m_pNext;
        if (pPosition == m_pTail)
            m_pTail = pPosition->m_pPrev;
        else
            pPosition->m_pNext->m_pPrev = pPosition->m_pPrev;
        FreeNode(pPosition);
    }

    void RemoveAll()
    {
        for (Node* p = m_pHead; p; p = p->m_pNext)
            std::destroy_at(&p->m_data);
        m_nCount = 0;
        m_pHead = m_pTail = m_pFreeList = nullptr;
        while (m_pBlockList) {
            Block* pPrev = m_pBlockList->m_pPrev;
            // Unsized: clang does not offer the sized form unless asked to.
            ::operator delete(static_cast<void*>(m_pBlockList), BlockAlign());
            m_pBlockList = pPrev;
        }
    }

    // First node after pStartAfter (from the head when null) whose element equals the
    // given one; null when there is none.
    Node* Find(ARG_TYPE searchValue, Node* pStartAfter = nullptr) const
    {
        for (Node* p = pStartAfter ? pStartAfter->m_pNext : m_pHead; p; p = p->m_pNext)
            if (p->m_data == searchValue)
                return p;
        return nullptr;
    }

    int GetCount() const { return m_nCount; }
    bool IsEmpty() const { return m_nCount == 0; }

    const TYPE m_nullElement{};
    Node* m_pHead = nullptr;
    Node* m_pTail = nullptr;
    int m_nCount = 0;
    Node* m_pFreeList = nullptr;

    Block* m_pBlockList = nullptr;
    const int m_nBlockSize;

protected:
    static constexpr std::size_t NodesOffset()
    {
        return (sizeof(Block) + alignof(Node) - 1) / alignof(Node) * alignof(Node);
    }
    static constexpr std::align_val_t BlockAlign()
    {
        return std::align_val_t(alignof(Node) > alignof(Block) ? alignof(Node) : alignof(Block));
    }
    std::size_t BlockBytes() const
    {
        return NodesOffset() + sizeof(Node) * static_cast<std::size_t>(m_nBlockSize);
    }

    TYPE TakeOut(Node* pNode)
    {
        if (!pNode)
            return m_nullElement;
        TYPE element(std::move(pNode->m_data));
        RemoveAt(pNode);
        return element;
    }

    Node* NewNode(Node* pPrev, Node* pNext)
    {
        if (!m_pFreeList) {
            void* pRaw = ::operator new(BlockBytes(), BlockAlign());
            Block* pBlock = ::new (pRaw) Block{m_pBlockList};
            m_pBlockList = pBlock;
            Node* pNodes = reinterpret_cast<Node*>(static_cast<char*>(pRaw) + NodesOffset());
            // Pushed last to first, so the block is used in address order.
            for (int i = m_nBlockSize - 1; i >= 0; --i) {
                Node* pNode = ::new (static_cast<void*>(pNodes + i)) Node;
                pNode->m_pNext = m_pFreeList;
                m_pFreeList = pNode;
            }
        }
        Node* pNode = m_pFreeList;
        m_pFreeList = pNode->m_pNext;
        pNode->m_pPrev = pPrev;
        pNode->m_pNext = pNext;
        ++m_nCount;
        std::construct_at(&pNode->m_data);
        return pNode;
    }

    void FreeNode(Node* pNode)
    {
        std::destroy_at(&pNode->m_data);
        pNode->m_pNext = m_pFreeList;
        m_pFreeList = pNode;
        if (--m_nCount == 0)
            RemoveAll();
    }
};
